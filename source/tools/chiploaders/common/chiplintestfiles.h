#ifndef CHIPLINTESTFILES_H
#define CHIPLINTESTFILES_H

// The test files of the chip stations on the LIN bus's list readers and
// sender: getLINMsgFromFile reads a ".lin" file as a Melexis list and any
// other as a LIN list or data file; one ThreadSendLINListData per file
// sends its frames once (each record's byte 19 is its repeat count; a
// reader that leaves it 0 means once).

#include "chiploader.h"

TestFileSending linTestFileSending();

#endif // CHIPLINTESTFILES_H
