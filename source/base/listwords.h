#ifndef LISTWORDS_H
#define LISTWORDS_H

// The words the CAN and LIN send-list files (".canlist", ".linlist") store,
// one vocabulary per field (filewords.h). Every writer of these files (the
// send pages, the DBC page, the key images) writes the stored forms; every
// reader takes the words of both catalogues. The CAN words translate in the
// context of the CAN send page ("FormSendMsg"), the LIN words in that of the
// LIN send page ("FormSendLINMsg"); the key-image files were written with the
// context "KeyListFile", whose words are read too.

#include "filewords.h"

namespace ListWords {

// ".canlist" field 4: 0 "标准帧", 1 "扩展帧".
FileWords canFrameType();
// ".canlist" field 5: 0 "CAN", 1 "CANFD", 2 "CANFD加速".
FileWords canType();
// ".canlist" field 6: 0 "数据帧", 1 "远程帧".
FileWords canFrameFormat();
// ".canlist" field 10 and ".linlist" field 8: 0 "禁止", 1 "使能".
FileWords canE2E();
FileWords linE2E();
// The first field of the CAN list's settings record: "设置".
FileWords canSettings();

// ".linlist" field 1: 0 "同步间隔", 1 "主机写", 2 "主机读".
FileWords linType();
// ".linlist" field 2: 0 "标准校验", 1 "增强校验".
FileWords linCheck();

} // namespace ListWords

#endif // LISTWORDS_H
