// The WangWang canned chat: one line per interval into the WangWang chat window.
#include "console/Main.h"

// Until the canned chat is built, its start is only counted.
void TMain_f::StartWangWangChat() { ++WangWangChatsStarted; }

void TMain_f::timOpenWangWangDlgTimer(vcl::TObject*) {}
