/*
 * Defines the three program-wide form owners and releases them together.
 */
#include "ui/Forms.h"

#include "ui/uFormBack.h"
#include "ui/uFormLogin.h"
#include "ui/uFormMain.h"

std::unique_ptr<TFormBack> FormBack;
std::unique_ptr<TFormLogin> FormLogin;
std::unique_ptr<TFormMain> FormMain;

void ReleaseAllForms()
{
    // The game form is released first and the background form last.
    FormMain.reset();
    FormLogin.reset();
    FormBack.reset();
}
