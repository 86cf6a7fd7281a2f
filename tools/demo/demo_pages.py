"""Pages of the demo platform: plain HTML, CSS and ES5 script (the pages must
also run in older embedded engines), built from small templates."""

import html
import json
import time

SERVER_NAMES = {
    1: "初入江湖", 2: "剑指苍穹", 3: "问鼎中原", 4: "笑傲群雄",
    5: "龙吟九天", 6: "凤舞长歌", 7: "刀光剑影", 8: "侠骨柔情",
    9: "快意恩仇", 10: "华山论剑", 11: "逍遥天下", 12: "风云再起",
}
# Load shown next to each server: (css class, text).
SERVER_LOAD = {1: ("ok", "流畅"), 2: ("ok", "流畅"), 3: ("busy", "繁忙"), 4: ("ok", "流畅"),
               5: ("busy", "繁忙"), 6: ("ok", "流畅"), 7: ("hot", "火爆"), 8: ("ok", "流畅"),
               9: ("busy", "繁忙"), 10: ("hot", "火爆"), 11: ("hot", "火爆"), 12: ("new", "新服")}
SERVER_COUNT = 12
NEWEST_SERVER = 12

BASE_CSS = """
* { box-sizing: border-box; }
html, body { margin: 0; padding: 0; }
body { font-family: "WenQuanYi Micro Hei", "Microsoft YaHei", "微软雅黑", sans-serif; font-size: 12px;
       color: #e8e2d0; background: #0d1424; }
a { color: #f3d488; text-decoration: none; }
a:hover { text-decoration: underline; }
"""

# Reports ordinary pointer moves so a driving tool can learn where the view
# sits on the screen; images work in every engine, also without fetch().
POINTER_SCRIPT = """
(function () {
  var last = 0;
  document.addEventListener('mousemove', function (e) {
    var now = new Date().getTime();
    if (now - last < 50) { return; }
    last = now;
    report('pointer', 'page=' + PAGE_NAME + '&x=' + e.clientX + '&y=' + e.clientY +
           '&sx=' + e.screenX + '&sy=' + e.screenY);
  }, false);
})();
"""

REPORT_SCRIPT = """
function report(kind, rest) {
  var img = new Image();
  img.src = '/__event?kind=' + kind + '&' + rest + '&t=' + new Date().getTime();
}
function layoutOf(ids) {
  var out = {};
  for (var i = 0; i < ids.length; i++) {
    var el = document.getElementById(ids[i]);
    if (!el) { continue; }
    var r = el.getBoundingClientRect();
    out[ids[i]] = [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)];
  }
  return JSON.stringify(out);
}
function beacon(rest) {
  var img = new Image();
  img.src = '/__beacon?' + rest + '&t=' + new Date().getTime();
}
"""


def esc(text):
    return html.escape(str(text), quote=True)


def page(title, css, body, script=""):
    return ("<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
            "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">"
            f"<title>{esc(title)}</title><style>{BASE_CSS}{css}</style></head>"
            f"<body>{body}<script>{script}</script></body></html>\n")


# ---------------------------------------------------------------------------
# Login and server list: made for a 632 x 368 view.

LOGIN_CSS = """
html, body { width: 632px; height: 368px; overflow: hidden; }
body { background: #0d1424 linear-gradient(160deg, #1a2744 0%, #0d1424 60%, #141022 100%); position: relative; }
.side { position: absolute; left: 0; top: 0; width: 228px; height: 368px; padding: 18px 18px 0 18px;
        background: rgba(8, 12, 24, 0.55); border-right: 1px solid rgba(226, 182, 90, 0.35); }
.side h2 { margin: 0 0 12px 0; font-size: 15px; color: #f3d488; font-weight: normal; letter-spacing: 2px; }
.side h2 small { font-size: 11px; color: #8c97b8; margin-left: 6px; letter-spacing: 0; }
.field { display: block; margin-bottom: 10px; }
.field span { display: block; color: #9aa7c7; margin-bottom: 4px; }
.field input { width: 192px; height: 30px; padding: 0 8px; font-size: 13px; color: #f5efe0;
               background: #0a1020; border: 1px solid #46557e; border-radius: 3px; outline: none; }
.field input:focus { border-color: #e2b65a; box-shadow: 0 0 4px rgba(226, 182, 90, 0.5); }
.field input[readonly] { color: #f3d488; background: #141c30; }
.row { display: flex; justify-content: space-between; align-items: center; width: 192px; margin: 2px 0 12px 0; color: #9aa7c7; }
.row label { display: flex; align-items: center; }
.row input { margin: 0 4px 0 0; }
.btn { display: block; width: 192px; height: 34px; border: 1px solid #f3d488; border-radius: 3px; cursor: pointer;
       background: linear-gradient(#c4463c, #7a1a16); color: #fff3d6; font-size: 15px; letter-spacing: 8px;
       font-family: inherit; }
.btn:hover { background: linear-gradient(#d8574c, #8c1f1a); }
.links { margin-top: 12px; width: 192px; display: flex; justify-content: space-between; }
.welcome { display: none; }
.logged .welcome { display: block; }
.logged .signin { display: none; }
.welcome p { margin: 0 0 10px 0; color: #c9d0e4; line-height: 1.6; }
.notice { position: absolute; left: 18px; bottom: 12px; width: 192px; color: #6f7a99; font-size: 11px; line-height: 1.5; }
.main { position: absolute; left: 240px; top: 0; width: 392px; height: 368px; padding: 14px 14px 0 12px; }
.main h3 { margin: 0 0 8px 0; font-size: 13px; font-weight: normal; color: #f3d488; display: flex; justify-content: space-between; }
.main h3 em { font-style: normal; color: #8c97b8; font-size: 11px; }
.featured { display: flex; height: 58px; margin-bottom: 12px; border: 1px solid rgba(226, 182, 90, 0.6); border-radius: 4px;
            background: linear-gradient(90deg, rgba(158, 36, 32, 0.55), rgba(30, 42, 70, 0.4)); }
.featured .tag { width: 58px; display: flex; align-items: center; justify-content: center; font-size: 20px;
                 color: #fff3d6; background: rgba(158, 36, 32, 0.8); border-right: 1px solid rgba(226, 182, 90, 0.6); }
.featured .info { flex: 1; padding: 8px 12px; line-height: 1.5; }
.featured .info b { font-size: 14px; color: #fff3d6; font-weight: normal; }
.featured .go { display: flex; align-items: center; padding-right: 12px; }
.featured .go a { padding: 6px 14px; border: 1px solid #f3d488; border-radius: 3px; color: #fff3d6;
                  background: linear-gradient(#c4463c, #7a1a16); text-decoration: none; }
.grid { display: flex; flex-wrap: wrap; justify-content: space-between; }
.grid a { width: 118px; height: 32px; margin-bottom: 7px; display: flex; align-items: center; padding: 0 8px; white-space: nowrap;
          border: 1px solid #36446a; border-radius: 3px; background: rgba(20, 28, 48, 0.85); color: #e8e2d0; }
.grid a:hover { border-color: #e2b65a; background: rgba(60, 48, 30, 0.85); text-decoration: none; }
.grid a i { width: 7px; height: 7px; border-radius: 50%; margin-right: 6px; flex: none; }
.grid a b { font-weight: normal; color: #f3d488; margin-right: 4px; }
i.ok { background: #55c46b; } i.busy { background: #e8a33c; } i.hot { background: #e0443a; } i.new { background: #5aa7ff; }
.legend { color: #6f7a99; font-size: 11px; }
.recent { display: flex; align-items: center; height: 28px; padding: 0 8px; border-radius: 3px; background: rgba(20, 28, 48, 0.6); }
.recent a { margin-right: 14px; white-space: nowrap; }
.recent span { margin-left: auto; color: #8c97b8; font-size: 11px; white-space: nowrap; }
.legend i { display: inline-block; width: 7px; height: 7px; border-radius: 50%; margin: 0 3px 0 8px; }
"""


def enter_url(domain, n):
    return f"http://vk.{domain}/entergame_pc.php?server={n}&sid={n}&refer=rerov_tg_zhuanti"


def login_page(domain):
    servers = []
    for n in range(SERVER_COUNT, 0, -1):
        cls, load = SERVER_LOAD[n]
        servers.append(f'<a id="server-{n}" href="{esc(enter_url(domain, n))}" title="{load}"><i class="{cls}"></i>'
                       f'<b>S{n}</b>{esc(SERVER_NAMES[n])}</a>')
    ids = ["username", "password", "loginexeaccount", "login", "featured-go"] + \
          [f"server-{n}" for n in range(1, SERVER_COUNT + 1)]
    body = f"""
<div class="side" id="side">
  <div class="signin">
    <h2>账号登录<small>Zenqo 通行证</small></h2>
    <label class="field"><span>账号</span><input type="text" id="username" name="username" autocomplete="username" placeholder="请输入账号"></label>
    <label class="field"><span>密码</span><input type="password" id="password" name="password" autocomplete="current-password" placeholder="请输入密码"></label>
    <div class="row"><label><input type="checkbox" checked>记住账号</label><a href="#">忘记密码?</a></div>
    <button class="btn" id="login" type="button">登录</button>
    <div class="links"><a href="#">注册账号</a><a href="#">账号安全</a></div>
  </div>
  <div class="welcome">
    <h2>欢迎回来<small>已登录</small></h2>
    <label class="field"><span>当前账号</span><input type="text" id="loginexeaccount" name="loginexeaccount" readonly></label>
    <p>请在右侧选择服务器进入游戏。<br>上次登录：S{NEWEST_SERVER} {esc(SERVER_NAMES[NEWEST_SERVER])}</p>
    <button class="btn" id="logout" type="button">切换账号</button>
  </div>
  <div class="notice">抵制不良游戏，拒绝盗版游戏。<br>适度游戏益脑，沉迷游戏伤身。</div>
</div>
<div class="main">
  <h3>推荐服务器<em>每周五 10:00 开新服</em></h3>
  <div class="featured">
    <div class="tag">新</div>
    <div class="info"><b>S{NEWEST_SERVER} {esc(SERVER_NAMES[NEWEST_SERVER])}</b><br>新服冲级活动进行中，登录即送坐骑</div>
    <div class="go"><a id="featured-go" href="{esc(enter_url(domain, NEWEST_SERVER))}">进入游戏</a></div>
  </div>
  <h3>全部服务器<span class="legend"><i class="ok"></i>流畅<i class="busy"></i>繁忙<i class="hot"></i>火爆</span></h3>
  <div class="grid">{''.join(servers)}</div>
  <h3>最近登录<em>上次游戏：今天</em></h3>
  <div class="recent">
    <a id="recent-{NEWEST_SERVER}" href="{esc(enter_url(domain, NEWEST_SERVER))}">S{NEWEST_SERVER} {esc(SERVER_NAMES[NEWEST_SERVER])}</a>
    <a id="recent-7" href="{esc(enter_url(domain, 7))}">S7 {esc(SERVER_NAMES[7])}</a>
    <span>新服火热开启，老玩家回归领好礼</span>
  </div>
</div>"""
    script = REPORT_SCRIPT + "var PAGE_NAME = 'login';\n" + POINTER_SCRIPT + """
(function () {
  var side = document.getElementById('side');
  var user = document.getElementById('username');
  var shown = document.getElementById('loginexeaccount');
  document.getElementById('login').onclick = function () {
    if (!user.value) { user.focus(); return; }
    shown.value = user.value;
    side.className = 'side logged';
  };
  document.getElementById('logout').onclick = function () {
    shown.value = '';
    side.className = 'side';
    user.focus();
  };
  user.onkeydown = function (e) { if (e.keyCode === 13) { document.getElementById('login').onclick(); } };
})();
window.addEventListener('load', function () {
  beacon('page=login&layout=' + encodeURIComponent(layoutOf(""" + json.dumps(ids) + """)));
}, false);
"""
    return page("Zenqo 武林 - 选择服务器", LOGIN_CSS, body, script)


# ---------------------------------------------------------------------------
# Game page: fills whatever view it gets.

GAME_CSS = """
html, body { width: 100%; height: 100%; overflow: hidden; background: #0b1020; }
#scene { position: absolute; left: 0; top: 0; width: 100%; height: 100%; display: block; }
.hud { position: absolute; left: 16px; top: 16px; width: 300px; padding: 12px 14px; border: 1px solid rgba(226, 182, 90, 0.7);
       border-radius: 4px; background: rgba(10, 14, 28, 0.78); line-height: 1.7; }
.hud h1 { margin: 0 0 6px 0; font-size: 18px; font-weight: normal; color: #f3d488; letter-spacing: 2px; }
.hud .who { color: #c9d0e4; }
.log { margin-top: 8px; height: 140px; padding: 6px 8px; overflow: hidden; font-family: monospace; font-size: 12px;
       color: #9fe0a8; background: rgba(0, 0, 0, 0.45); border-radius: 3px; }
.log div { white-space: nowrap; }
.actions { margin-top: 10px; display: flex; align-items: center; justify-content: space-between; }
.actions a { padding: 10px 8px; font-size: 13px; }
.actions a.button { display: block; height: 40px; width: 150px; padding: 0; line-height: 38px; text-align: center;
                    border: 1px solid #f3d488; border-radius: 3px; text-decoration: none;
                    background: linear-gradient(#c4463c, #7a1a16); color: #fff3d6; font-size: 15px; letter-spacing: 4px; }
.actions a.button:hover { background: linear-gradient(#d8574c, #8c1f1a); }
.status { position: absolute; right: 16px; bottom: 14px; color: #8c97b8; font-size: 12px;
          background: rgba(10, 14, 28, 0.6); padding: 4px 10px; border-radius: 3px; }
"""


def game_page(domain, server, reloaded, account):
    name = SERVER_NAMES.get(server, "江湖")
    title = f"武林 - S{server} 区"
    reload_target = f"client://loadgame|http://s{server}.vk.{domain}/game.php?server={server}&reloaded=1"
    login = f"http://vk.{domain}/game_tg/index.php?refer=rerov_tg_zhuanti"
    who = f"少侠 {esc(account)}" if account else "少侠"
    body = f"""
<canvas id="scene"></canvas>
<div class="hud">
  <h1>S{server} {esc(name)}</h1>
  <div class="who">{who}，欢迎来到武林。右键拖动可施展轻功。</div>
  <div class="log" id="log"><div>等待右键操作……</div></div>
  <div class="actions">
    <a id="reload" class="button" href="{esc(reload_target)}">重新载入</a>
    <a id="back" href="{esc(login)}">返回选服</a>
  </div>
  <div class="actions">
    <a id="reload-form" href="#">脚本载入</a>
    <a id="reload-click" href="#">脚本点击</a>
    <a id="pay-blank" href="http://pay.{esc(domain)}/index.php?step=3&amp;game_id=148" target="_blank">充值</a>
  </div>
</div>
<div class="status" id="status">{'已重新载入 · ' if reloaded else ''}服务器 S{server} · 连接正常</div>"""
    script = REPORT_SCRIPT + "var PAGE_NAME = 'game';\n" + POINTER_SCRIPT + f"""
var SERVER = {server};
var TITLE = {json.dumps(title)};
var trail = [];
var canvas = document.getElementById('scene');
function drawScene() {{
  var w = canvas.width = window.innerWidth, h = canvas.height = window.innerHeight;
  var g = canvas.getContext('2d');
  var sky = g.createLinearGradient(0, 0, 0, h);
  sky.addColorStop(0, '#141d3c'); sky.addColorStop(0.55, '#4a3f6e'); sky.addColorStop(0.8, '#c77d5a'); sky.addColorStop(1, '#f2c27a');
  g.fillStyle = sky; g.fillRect(0, 0, w, h);
  g.fillStyle = 'rgba(255, 246, 220, 0.8)';
  for (var s = 0; s < 60; s++) {{ g.fillRect((s * 733) % w, (s * 389) % Math.max(1, Math.round(h * 0.5)), 1.5, 1.5); }}
  var mx = w * 0.78, my = h * 0.22, mr = Math.max(24, h * 0.07);
  var halo = g.createRadialGradient(mx, my, mr, mx, my, mr * 3.5);
  halo.addColorStop(0, 'rgba(255, 230, 168, 0.35)'); halo.addColorStop(1, 'rgba(255, 230, 168, 0)');
  g.fillStyle = halo; g.fillRect(mx - mr * 4, my - mr * 4, mr * 8, mr * 8);
  g.fillStyle = '#fff2cf'; g.beginPath(); g.arc(mx, my, mr, 0, Math.PI * 2); g.fill();
  var ridges = [['#5b5a8a', 0.62, 0.09], ['#2f3a63', 0.74, 0.07], ['#141c36', 0.86, 0.05]];
  function ridgeY(r, x) {{ return h * ridges[r][1] - Math.abs(Math.sin(x * 0.011 + r * 1.7)) * h * ridges[r][2] - Math.sin(x * 0.047 + r) * 8; }}
  for (var r = 0; r < ridges.length; r++) {{
    g.fillStyle = ridges[r][0]; g.beginPath(); g.moveTo(0, h);
    for (var x = 0; x < w; x += 40) {{ g.lineTo(x, ridgeY(r, x)); }}
    g.lineTo(w, ridgeY(r, w)); g.lineTo(w, h); g.closePath(); g.fill();
    if (r === 0) {{
      var px = w * 0.62, py = ridgeY(0, px);
      g.fillStyle = '#3f4574';
      for (var f = 0; f < 4; f++) {{ g.fillRect(px - 18 + f * 3, py - 14 - f * 14, 36 - f * 6, 4); g.fillRect(px - 9 + f * 2, py - 12 - f * 14, 18 - f * 4, 12); }}
      var mist = g.createLinearGradient(0, h * 0.6, 0, h * 0.72);
      mist.addColorStop(0, 'rgba(216, 212, 240, 0)'); mist.addColorStop(0.5, 'rgba(216, 212, 240, 0.25)'); mist.addColorStop(1, 'rgba(216, 212, 240, 0)');
      g.fillStyle = mist; g.fillRect(0, h * 0.6, w, h * 0.12);
    }}
  }}
  if (trail.length > 1) {{
    g.strokeStyle = 'rgba(255, 214, 120, 0.9)'; g.lineWidth = 4; g.lineCap = 'round'; g.lineJoin = 'round';
    g.shadowColor = '#ffcf6a'; g.shadowBlur = 12; g.beginPath(); g.moveTo(trail[0][0], trail[0][1]);
    for (var i = 1; i < trail.length; i++) {{ g.lineTo(trail[i][0], trail[i][1]); }}
    g.stroke(); g.shadowBlur = 0;
  }}
  if (trail.length > 0) {{
    var p = trail[trail.length - 1];
    g.strokeStyle = '#fff3d6'; g.lineWidth = 2; g.beginPath(); g.arc(p[0], p[1], 10, 0, Math.PI * 2); g.stroke();
  }}
}}
var CALLS = 0;
function show(name, x, y) {{
  CALLS += 1;
  var log = document.getElementById('log');
  var line = document.createElement('div');
  line.appendChild(document.createTextNode('jjssyyll' + name + '(' + x + ', ' + y + ')'));
  log.insertBefore(line, log.firstChild);
  while (log.childNodes.length > 8) {{ log.removeChild(log.lastChild); }}
  report('input', 'page=game&server=' + SERVER + '&name=' + name + '&x=' + x + '&y=' + y + '&n=' + CALLS);
}}
function jjssyyllDown(x, y) {{ trail = [[x, y]]; show('Down', x, y); drawScene(); }}
function jjssyyllMove(x, y) {{ trail.push([x, y]); if (trail.length > 400) {{ trail.shift(); }} show('Move', x, y); drawScene(); }}
function jjssyyllUp(x, y) {{ trail.push([x, y]); show('Up', x, y); drawScene(); }}
function setTitle(t) {{ document.title = t; report('title', 'page=game&server=' + SERVER + '&title=' + encodeURIComponent(t)); }}
window.addEventListener('resize', drawScene, false);
drawScene();
var RELOAD = {json.dumps(reload_target)};
document.getElementById('reload-form').onclick = function () {{
  var f = document.createElement('form'); f.method = 'get'; f.action = RELOAD; document.body.appendChild(f); f.submit(); return false; }};
document.getElementById('reload-click').onclick = function () {{
  var a = document.createElement('a'); a.href = RELOAD; document.body.appendChild(a); a.click(); return false; }};
window.addEventListener('load', function () {{
  setTitle(TITLE);
  beacon('page=game&server=' + SERVER + '&reloaded={1 if reloaded else 0}&layout=' +
         encodeURIComponent(layoutOf(['reload', 'back', 'scene', 'reload-form', 'reload-click', 'pay-blank'])));
  setTimeout(function () {{ setTitle(TITLE + ' · {esc(name)}'); }}, 3000);
}}, false);
"""
    return page(title, GAME_CSS, body, script)


# ---------------------------------------------------------------------------
# Site pages opened in the user's own browser.

SITE_CSS = """
body { background: #0d1424 linear-gradient(180deg, #1a2744, #0d1424 320px); min-height: 100vh; }
header { height: 64px; display: flex; align-items: center; padding: 0 32px; border-bottom: 2px solid #c9a04e;
         background: linear-gradient(#2a3a5e, #16213a); }
header b { font-size: 22px; color: #f3d488; letter-spacing: 4px; font-weight: normal; }
header nav { margin-left: auto; }
header nav a { margin-left: 20px; font-size: 14px; }
main { max-width: 860px; margin: 28px auto; padding: 24px 28px; background: rgba(10, 14, 28, 0.7);
       border: 1px solid rgba(226, 182, 90, 0.45); border-radius: 6px; line-height: 1.9; font-size: 14px; }
main h1 { margin: 0 0 12px 0; font-size: 20px; color: #f3d488; font-weight: normal; }
table { border-collapse: collapse; width: 100%; }
td, th { border-bottom: 1px solid #2a3558; padding: 6px 8px; text-align: left; }
.pill { display: inline-block; padding: 2px 10px; border: 1px solid #c9a04e; border-radius: 10px; color: #f3d488; }
"""


def site_page(domain, title, heading, inner, page_name):
    nav = (f'<nav><a href="http://vk.{domain}/">官网首页</a><a href="http://pay.{domain}/index.php?step=3&amp;game_id=148">充值中心</a>'
           f'<a href="http://bbs.{domain}/index.php?gid=1705">玩家论坛</a><a href="http://www.{domain}/service.html">客服中心</a></nav>')
    body = f"<header><b>ZENQO · 武林</b>{nav}</header><main><h1>{esc(heading)}</h1>{inner}</main>"
    script = REPORT_SCRIPT + f"window.addEventListener('load', function () {{ beacon('page={page_name}'); }}, false);"
    return page(title, SITE_CSS, body, script)


def home_page(domain):
    news = "".join(f"<tr><td><span class='pill'>{tag}</span></td><td>{esc(text)}</td><td>{date}</td></tr>"
                   for tag, text, date in (("新服", "S12 风云再起 火爆开启", "12-11"),
                                           ("活动", "华山论剑 跨服比武报名中", "12-09"),
                                           ("公告", "12 月 18 日例行维护说明", "12-08")))
    inner = (f"<p>一把剑，一壶酒，一段江湖。</p><table>{news}</table>"
             f"<p><a href='http://vk.{domain}/game_tg/index.php?refer=rerov_tg_zhuanti'>进入游戏 »</a></p>")
    return site_page(domain, "武林 官方网站", "武林 官方网站", inner, "home")


def pay_page(domain, server, account):
    if server and account:
        inner = (f"<p>为账号 <b class='pill'>{esc(account)}</b> 在服务器 <b class='pill'>{esc(server)}</b> 充值。</p>"
                 "<p>选择金额：<span class='pill'>10 元</span> <span class='pill'>50 元</span> "
                 "<span class='pill'>100 元</span> <span class='pill'>500 元</span></p>")
    else:
        inner = "<p>请选择游戏、服务器并填写账号后充值。</p><p>游戏：武林（vk）</p>"
    return site_page(domain, "Zenqo 充值中心", "充值中心", inner, "pay")


def forum_page(domain):
    inner = "".join(f"<p>【{tag}】{esc(text)}</p>" for tag, text in
                    (("精华", "新手入门：门派选择与加点推荐"), ("讨论", "华山论剑打法心得"), ("建议", "希望增加坐骑外观")))
    return site_page(domain, "武林 玩家论坛", "武林 玩家论坛", inner, "bbs")


def service_page(domain):
    inner = "<p>客服热线：400-000-0000（9:00 - 22:00）</p><p>常见问题：账号找回、充值未到账、游戏卡顿。</p>"
    return site_page(domain, "Zenqo 客服中心", "客服中心", inner, "service")


def portal_page(domain):
    inner = f"<p>Zenqo 游戏平台。</p><p><a href='http://vk.{domain}/'>武林</a></p>"
    return site_page(domain, "Zenqo 游戏平台", "Zenqo 游戏平台", inner, "portal")


def not_found_page(what):
    return page("404", "body { padding: 24px; }", f"<h1>404</h1><p>{esc(what)}</p>")


# ---------------------------------------------------------------------------
# Announcements.

NOTICE_CSS = """
html, body { width: 246px; height: 128px; overflow: hidden; }
body { background: linear-gradient(#1a2744, #0d1424); padding: 7px 10px 0 10px; position: relative; }
h1 { margin: 0 0 3px 0; font-size: 13px; line-height: 20px; color: #f3d488; font-weight: normal;
     white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
.tag { display: inline-block; margin-right: 6px; padding: 0 4px; font-size: 11px; line-height: 16px;
       vertical-align: 1px; color: #fff3d6; background: #a3262a; border: 1px solid #d8a048; border-radius: 2px; }
p { margin: 0; color: #d8d2c2; font-size: 12px; line-height: 19px; max-height: 57px; overflow: hidden; }
.foot { position: absolute; left: 10px; right: 10px; bottom: 0; height: 24px; line-height: 23px;
        border-top: 1px solid rgba(226, 182, 90, 0.35); color: #8c97b8; font-size: 11px;
        display: flex; justify-content: space-between; }
.foot a { color: #f3d488; }
"""

# id: (tag, heading, text)
NOTICES = {
    101: ("新服", "S12 风云再起 今日开服", "新服冲级活动进行中，前 100 名达到 60 级的少侠可获赠坐骑。"),
    102: ("活动", "华山论剑 报名开启", "跨服比武本周六 20:00 开赛，报名截止周五 22:00。"),
    103: ("预告", "新年活动预告", "新年活动即将开启，敬请期待。"),
    104: ("维护", "例行维护完成", "维护已结束，感谢各位少侠的耐心等待。"),
}


def notice_page(notice_id, domain="zenqo.test", now=None):
    tag, heading, text = NOTICES.get(notice_id, ("公告", "Zenqo公告", "暂无新的公告。"))
    day = time.localtime(time.time() if now is None else now)
    script = REPORT_SCRIPT + f"window.addEventListener('load', function () {{ beacon('page=notice&id={notice_id}'); }}, false);"
    body = (f"<h1><span class=\"tag\">{esc(tag)}</span>{esc(heading)}</h1><p>{esc(text)}</p>"
            f"<div class=\"foot\"><span>Zenqo 游戏平台 · {day.tm_mon}月{day.tm_mday}日</span>"
            f"<a href=\"http://www.{esc(domain)}/\" target=\"_blank\">查看详情 ›</a></div>")
    return page(heading, NOTICE_CSS, body, script)


def feed_xml(domain, now=None):
    now = time.time() if now is None else now
    day = 86400

    def stamp(t):
        return time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(t))
    items = ((101, now - day, now + 30 * day, 15000), (102, now - day, now + 30 * day, 0),
             (103, now + 365 * day, now + 400 * day, 15000), (104, now - 30 * day, now - day, 15000))
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<notices>", "  <list>"]
    for nid, start, end, delay in items:
        out.append(f"    <item><url>http://www.{domain}/notice/{nid}.html</url><id>{nid}</id>"
                   f"<starttime>{stamp(start)}</starttime><endtime>{stamp(end)}</endtime>"
                   f"<delay>{delay}</delay><width>246</width><height>128</height></item>")
    out += ["  </list>", "</notices>", ""]
    return "\n".join(out)
