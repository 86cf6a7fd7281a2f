// The program-wide form objects through which the windows reach each other.
// GUI thread only. A window that closes is released later through the GUI
// dispatcher (ReleaseClosedForm), never inside its own handler.
#pragma once

#include <memory>

class TFormBack;
class TFormLogin;
class TFormMain;

extern std::unique_ptr<TFormBack> FormBack;
extern std::unique_ptr<TFormLogin> FormLogin;
extern std::unique_ptr<TFormMain> FormMain;

// Releases every form object (game, login, background), e.g. when the loop ended.
void ReleaseAllForms();
