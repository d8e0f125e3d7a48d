/* A program whose BSS does not fit below the screen: placing it must fail. */
static char huge_bss[0xF0000];

int main(void) {
  huge_bss[0] = 1;
  return huge_bss[1];
}
