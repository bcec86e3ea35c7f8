// The program block: module starts, the application's forms, the message loop, module ends.
#pragma once

#include <functional>

// Runs the program on the prepared desktop until the console ends it; returns the exit code.
// The modules end in the reverse order of their start, then the application frees its forms.
int VelmiraMain();

// Called once when the message loop has ended, before the modules end: the forms and their
// logs still stand. An empty handler (the default) does nothing.
void SetProgramLoopEndHandler(std::function<void()> handler);
