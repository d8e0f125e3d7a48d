// Placeholder entry point until start-up exists.
int main() { return 0; }
