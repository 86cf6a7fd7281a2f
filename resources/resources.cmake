# Pictures built into the executable: <resource name> <file under resources/>.
# Each picture has a twin for displays of twice the density, named with "2x"
# appended; the program picks one by the scale of the monitor a window is on.
# The Windows build carries them as RT_RCDATA resources of these names; the
# Linux build links them into the binary under the same names.
set(ZV_PICTURES
  LoginBackImage      art/login-back.png
  LoginCloseImage     art/login-close.png
  LoginMinImage       art/login-min.png
  TitleBackImage      art/title-back.png
  TitleInfosImage     art/title-infos.png
  TitleIconImage      art/title-icon.png
  LinkServiceImage    art/link-service.png
  LinkPayImage        art/link-pay.png
  LinkHomePageImage   art/link-homepage.png
  LinkBbsImage        art/link-bbs.png
  LinkSettingImage    art/link-setting.png
  MinUpImage          art/min-up.png
  MinDownImage        art/min-down.png
  MaxUpImage          art/max-up.png
  MaxDownImage        art/max-down.png
  CloseUpImage        art/close-up.png
  CloseDownImage      art/close-down.png
  PopupBackImage      art/popup-back.png
  AppIconImage        art/app-icon-256.png
  LoginBackImage2x    art/2x/login-back.png
  LoginCloseImage2x   art/2x/login-close.png
  LoginMinImage2x     art/2x/login-min.png
  TitleBackImage2x    art/2x/title-back.png
  TitleInfosImage2x   art/2x/title-infos.png
  TitleIconImage2x    art/2x/title-icon.png
  LinkServiceImage2x  art/2x/link-service.png
  LinkPayImage2x      art/2x/link-pay.png
  LinkHomePageImage2x art/2x/link-homepage.png
  LinkBbsImage2x      art/2x/link-bbs.png
  LinkSettingImage2x  art/2x/link-setting.png
  MinUpImage2x        art/2x/min-up.png
  MinDownImage2x      art/2x/min-down.png
  MaxUpImage2x        art/2x/max-up.png
  MaxDownImage2x      art/2x/max-down.png
  CloseUpImage2x      art/2x/close-up.png
  CloseDownImage2x    art/2x/close-down.png
  PopupBackImage2x    art/2x/popup-back.png
)
set(ZV_APP_ICON art/app.ico)
