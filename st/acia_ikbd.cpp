#include "st/acia_ikbd.h"

// Placeholder bodies until the machine record exists; the IKBD does nothing.
namespace st {

void KeyEvent(Machine&, uint8_t, bool) {}
void JoystickEvent(Machine&, int, uint8_t) {}
void MouseEvent(Machine&, int, int, uint8_t) {}
void QueueBytes(Machine&, const uint8_t*, size_t) {}
void QueueBytes(Machine&, std::initializer_list<uint8_t>) {}
void IkbdCommand(Machine&, uint8_t) {}
int IkbdCommandLength(uint8_t) { return 1; }
uint8_t AciaStatus(const Machine&) { return 0x02; }
void AciaWriteControl(Machine&, uint8_t) {}
uint8_t AciaReadData(Machine&) { return 0; }
void AciaWriteData(Machine&, uint8_t) {}
void DeliverAciaByte(Machine&) {}
void KeyboardSystemHandler(Machine&) {}
int IkbdPacketLength(uint8_t) { return 0; }
uint32_t KbdvecsSlot(uint8_t) { return 0; }
void ConsoleKey(Machine&, uint8_t) {}
uint8_t ConsoleChar(uint8_t, bool) { return 0; }

}  // namespace st
