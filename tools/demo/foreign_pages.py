"""Pages written the way other sites write them, for the end-to-end tests:
upper-case unquoted markup in GB2312, inputs added late by script, an XHR
login, and every way a page can enter a server or ask for a window. The demo
platform serves them in place of its own login page after
POST /__login?style=foreign."""

import json

from demo_pages import REPORT_SCRIPT, enter_url


def login_page(domain):
    """The foreign login page, as str (the platform encodes it in GB2312).
    Ids of the controls (reported in the load beacon's layout):
      username        phone number input (type TEXT, upper case in the markup)
      xhr-login       logs in by XHR, writes the returned account into a
                      loginexeaccount input it adds, then enters server 8 by script
      enter-form      a GET form to the enter-game address of server 3
      enter-blank     a link to server 4 with TARGET=_blank
      enter-open      window.open of server 5
      enter-script    location.href = server 6
      frame           an iframe whose link (id enter-frame, server 7) navigates the frame
      open-pay        window.open of the payment page (goes to the user's browser)
      open-file       window.open of a file: address (dropped)
      blank-file      a TARGET=_blank link to a file: address (dropped)"""
    ids = ["username", "xhr-login", "enter-form", "enter-blank", "enter-open", "enter-script", "frame",
           "open-pay", "open-file", "blank-file"]
    script = REPORT_SCRIPT + """
var PAGE_NAME = 'login';
function go(n) { return 'http://vk.""" + domain + """/entergame_pc.php?server=' + n + '&sid=' + n + '&refer=foreign'; }
document.getElementById('enter-open').onclick = function () { window.open(go(5)); return false; };
document.getElementById('enter-script').onclick = function () { location.href = go(6); return false; };
document.getElementById('open-pay').onclick = function () {
  window.open('http://pay.""" + domain + """/index.php?step=3&game_id=148'); return false; };
document.getElementById('open-file').onclick = function () { window.open('file:///etc/hostname'); return false; };
document.getElementById('xhr-login').onclick = function () {
  var x = new XMLHttpRequest();
  x.open('POST', '/game_tg/login.php', true);
  x.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');
  x.onreadystatechange = function () {
    if (x.readyState !== 4) { return; }
    var answer = JSON.parse(x.responseText);
    var field = document.createElement('INPUT');
    field.type = 'TEXT'; field.name = 'loginexeaccount'; field.readOnly = true;
    document.getElementById('who').appendChild(field);
    field.value = answer.account;
    setTimeout(function () { location.href = go(8); }, 50);
  };
  x.send('phone=' + encodeURIComponent(document.getElementById('username').value));
  return false;
};
window.addEventListener('load', function () {
  beacon('page=login&style=foreign&layout=' + encodeURIComponent(layoutOf(""" + json.dumps(ids) + """)));
}, false);
"""
    game = lambda n: enter_url(domain, n).replace("refer=rerov_tg_zhuanti", "refer=foreign")
    return f"""<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">
<HTML><HEAD><META HTTP-EQUIV=Content-Type CONTENT="text/html; charset=gb2312">
<TITLE>武林 登录</TITLE>
<STYLE>BODY {{ MARGIN:0; WIDTH:632px; HEIGHT:368px; OVERFLOW:hidden; BACKGROUND:#203050; COLOR:#fff; FONT:12px sans-serif }}
A, BUTTON, INPUT {{ FONT-SIZE:12px }} TD {{ PADDING:3px 6px }} A {{ COLOR:#ffd27a }}
#frame {{ WIDTH:180px; HEIGHT:40px; BORDER:1px solid #888 }}</STYLE></HEAD>
<BODY>
<TABLE>
<TR><TD>手机号</TD><TD><INPUT TYPE=TEXT NAME=username ID=username SIZE=18></TD>
<TD><BUTTON ID=xhr-login TYPE=button>登录并进入上次服务器</BUTTON></TD></TR>
<TR><TD>账号</TD><TD ID=who></TD><TD></TD></TR>
<TR><TD>表单</TD><TD><FORM ACTION=http://vk.{domain}/entergame_pc.php METHOD=GET>
<INPUT TYPE=hidden NAME=server VALUE=3><INPUT TYPE=hidden NAME=sid VALUE=3>
<INPUT TYPE=submit ID=enter-form VALUE="进入 S3"></FORM></TD><TD></TD></TR>
<TR><TD>新窗口</TD><TD><A HREF={game(4)} TARGET=_blank ID=enter-blank>进入 S4</A></TD>
<TD><A HREF=# ID=enter-open>window.open S5</A></TD></TR>
<TR><TD>脚本</TD><TD><A HREF=# ID=enter-script>location S6</A></TD>
<TD><IFRAME ID=frame SRC=/game_tg/frame.php SCROLLING=no FRAMEBORDER=0></IFRAME></TD></TR>
<TR><TD>外部</TD><TD><A HREF=# ID=open-pay>充值</A> <A HREF=# ID=open-file>文件</A></TD>
<TD><A HREF=file:///etc/hostname TARGET=_blank ID=blank-file>文件链接</A></TD></TR>
</TABLE>
<SCRIPT>{script}</SCRIPT>
</BODY></HTML>
"""


def frame_page(domain):
    """The iframe of the foreign login page: one link to server 7, in the frame itself."""
    href = enter_url(domain, 7).replace("refer=rerov_tg_zhuanti", "refer=foreign")
    script = REPORT_SCRIPT + """
window.addEventListener('load', function () {
  beacon('page=frame&layout=' + encodeURIComponent(layoutOf(['enter-frame'])));
}, false);"""
    return (f"<HTML><HEAD><META CHARSET=utf-8></HEAD><BODY STYLE=\"MARGIN:0;BACKGROUND:#405070\">"
            f"<A ID=enter-frame HREF={href} STYLE=\"COLOR:#fff;FONT:12px sans-serif;DISPLAY:block;PADDING:12px\">"
            f"框架内进入 S7</A><SCRIPT>{script}</SCRIPT></BODY></HTML>")
