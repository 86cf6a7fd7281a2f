# Pictures built into the executable: <resource name> <file under resources/>.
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
)
set(ZV_APP_ICON art/app.ico)
