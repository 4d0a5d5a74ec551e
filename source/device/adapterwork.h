#ifndef ADAPTERWORK_H
#define ADAPTERWORK_H

// The work an adapter plays by itself once told to (schedules, lists, timed
// sends, PWM outputs and captures, its relay): a real adapter goes on with it
// after the program that started it has gone. When the program ends, the
// windows stop what they started first; then the program sends, for each
// device it used, the stop of every such kind of work its channels can run
// and only after that closes the device. One path for every device, so no
// window that forgot its stop leaves a bus busy.
//
// GUI thread; no thread may read from or send on the device meanwhile (the
// receive threads have ended).

#include "devstate.h"

namespace AdapterWork {

// Sends the stop of every kind of work the device's channels can run by
// their protocol (CAN-port channels: CAN schedules and timed sends, the
// latter by the channel's stop, the adapter's only stop of them; ELINS
// schedules, LUMIBUS and MeLiBu lists, UART-CAN, EUCAN and NCAN lists;
// LIN-port channels: LIN schedules, SENT fast and slow lists, SIF lists,
// PWM captures), then stops every PWM output and switches off a relay the
// program switched on (noteRelay). A channel never started in this run is
// left alone, except by the stop of the outputs. Results are ignored: a stop of work that does
// not run does nothing. Nothing for the virtual device.
void stopAll(const DEV_STATE &dev);

// stopAll, then the device closed (DEV_CloseUsb, NET_DisconnectDevice for a
// network device). Nothing for the virtual device.
void stopAndClose(const DEV_STATE &dev);

// The relay code (CAN_SetRelay) the program switched on in the device and
// has not switched off, so that a relay window opened later shows the relay
// running; 0 when none. stopAll forgets it.
void noteRelay(int handle, uint8_t code);
uint8_t relayOf(int handle);

} // namespace AdapterWork

#endif // ADAPTERWORK_H
