// The page dump and the hidden debug controls of the browser form.
#include "browser/ieWin.h"

void TieWin_f::btnAppendClick(vcl::TObject*) {}
void TieWin_f::btnGoClick(vcl::TObject*) { wb->Navigate(edtURL->Text); }
void TieWin_f::Button1Click(vcl::TObject*) {}
