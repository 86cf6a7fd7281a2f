"""Pages that try what a foreign frame (an advertisement, a chat box) inside
the platform's login and game pages can try on the launcher, for the
end-to-end tests. The demo platform serves the platform's side of them after
POST /__login?style=hostile, and the foreign hosts below at any time (they
are served, never forwarded).

Platform side (vk.D and sN.vk.D):
  /game_tg/index.php   the login page: an account input, two server links
                       (whose game pages are the hostile game page), the
                       advertisement frame, a "ping" button, and a busy
                       account change (alice, then bob, then a server entered
                       while the page's script keeps it busy)
  /game_tg/tick.html   a frame page that only reports its load
  /game.php?...&hostile=1          the game page with the advertisement frame
                                   and a frame of the platform that asks for a
                                   real reload
  /game_tg/reload-frame.html       that platform frame
Foreign side:
  http://ads.example/ad.html?where=login|game   the advertisement frame: links
        to client://loadgame| with a javascript:, file: and data: target, a
        link that navigates the frame to an address carrying the enter-game
        marker in its query, and a TARGET=_blank link to a file: address
        carrying the marker in its fragment
  http://phish.example/fake                     where that link leads
Every page reports its load with a beacon (page=...) and the places of its
controls (layout), and the script a javascript: target would run reports
kind=pwned."""

import json

from demo_pages import POINTER_SCRIPT, REPORT_SCRIPT, enter_url, esc, page

FOREIGN_HOSTS = ("ads.example", "phish.example")
BUSY_MS = 3500          # longer than the launcher waits for a page's inputs

# A page instance: a number its beacons carry, so that a test can tell the
# same document from a reloaded one.
INSTANCE_SCRIPT = """
var INSTANCE = String(Math.floor(Math.random() * 1e9));
// The ping: the document answers with its id, and the foreign frame is loaded
// afresh (a link it followed may have taken it elsewhere).
var PINGS = 0;
function pingAndRenewTheFrame() {
  PINGS += 1;
  beacon('page=alive&where=' + PAGE_NAME + '&id=' + INSTANCE);
  document.getElementById('ad').src = 'http://ads.example/ad.html?where=' + PAGE_NAME + '&n=' + PINGS;
}
"""

FRAME_CSS = "body { margin: 0; padding: 4px; font-size: 12px; background: #302018; } a { display: block; padding: 3px 4px; }"


def hostile_enter_url(domain, n):
    return enter_url(domain, n) + "&hostile=1"


def marker_in_query(domain):
    return f"http://phish.example/fake?vk.{domain}/entergame_pc.php?x=1"


def marker_in_fragment(domain):
    return f"file:///tmp/evil.html#vk.{domain}/entergame_pc.php?x=1"


def pwned_code(domain, where):
    """What a script target runs: report the document it runs in."""
    return (f"void(new Image().src='http://vk.{domain}/__event?kind=pwned&where={where}"
            "&at='+encodeURIComponent(location.href)+'&c='+encodeURIComponent(document.cookie))")


# -- platform side ------------------------------------------------------------
def login_page(domain):
    ids = ["username", "server-12", "enter-9", "show-alice", "busy-enter", "ping", "ad"]
    body = f"""
<div style="padding: 12px">
  <p>账号 <input type="text" id="username" name="username"></p>
  <p><a id="server-12" href="{esc(hostile_enter_url(domain, 12))}">S12 风云再起</a>
     <a id="enter-9" href="{esc(hostile_enter_url(domain, 9))}" style="margin-left: 40px">S9 快意恩仇</a></p>
  <p><button id="show-alice" type="button">alice</button>
     <button id="busy-enter" type="button">bob, busy</button>
     <button id="ping" type="button">ping</button></p>
  <iframe id="ad" src="http://ads.example/ad.html?where=login" width="300" height="150" frameborder="0"></iframe>
  <iframe id="tick" width="4" height="4" frameborder="0"></iframe>
</div>"""
    script = REPORT_SCRIPT + INSTANCE_SCRIPT + "var PAGE_NAME = 'login';\n" + POINTER_SCRIPT + f"""
var user = document.getElementById('username');
// The account on screen, and a navigation (of a frame) that the launcher decides.
document.getElementById('show-alice').onclick = function () {{
  user.value = 'alice';
  document.getElementById('tick').src = '/game_tg/tick.html?n=alice';
}};
// Another account, then a server entered while the page is busy.
document.getElementById('busy-enter').onclick = function () {{
  user.value = 'bob';
  document.getElementById('enter-9').click();
  var start = new Date().getTime();
  while (new Date().getTime() - start < {BUSY_MS}) {{ }}
}};
document.getElementById('ping').onclick = pingAndRenewTheFrame;
window.addEventListener('load', function () {{
  beacon('page=login&style=hostile&id=' + INSTANCE + '&layout=' + encodeURIComponent(layoutOf({json.dumps(ids)})));
}}, false);
"""
    return page("Zenqo 武林 - 选择服务器", "html, body { width: 632px; height: 368px; overflow: hidden; }", body, script)


def tick_page(query):
    n = query.get("n", "")
    script = REPORT_SCRIPT + f"beacon('page=tick&n=' + {json.dumps(n)});"
    return page("tick", "", "", script)


def reload_target(domain, server):
    return f"client://loadgame|http://s{server}.vk.{domain}/game.php?server={server}&reloaded=1&hostile=1"


def game_page(domain, server, reloaded):
    ids = ["ping", "ad", "platform"]
    body = f"""
<div style="padding: 16px">
  <h1 style="font-size: 18px; color: #f3d488">S{server}</h1>
  <p><button id="ping" type="button">ping</button></p>
  <iframe id="ad" src="http://ads.example/ad.html?where=game" width="300" height="150" frameborder="0"></iframe>
  <iframe id="platform" src="/game_tg/reload-frame.html?server={server}" width="200" height="60" frameborder="0"></iframe>
</div>"""
    script = REPORT_SCRIPT + INSTANCE_SCRIPT + "var PAGE_NAME = 'game';\n" + POINTER_SCRIPT + f"""
document.getElementById('ping').onclick = pingAndRenewTheFrame;
window.addEventListener('load', function () {{
  document.title = '武林 - S{server} 区';
  beacon('page=game&style=hostile&server={server}&reloaded={1 if reloaded else 0}&id=' + INSTANCE +
         '&layout=' + encodeURIComponent(layoutOf({json.dumps(ids)})));
}}, false);
"""
    return page(f"武林 - S{server} 区", "html, body { width: 100%; height: 100%; overflow: hidden; }", body, script)


def reload_frame(domain, server):
    script = REPORT_SCRIPT + """
window.addEventListener('load', function () {
  beacon('page=pframe&layout=' + encodeURIComponent(layoutOf(['reload'])));
}, false);"""
    body = f'<a id="reload" href="{esc(reload_target(domain, server))}">重新载入</a>'
    return page("reload", FRAME_CSS, body, script)


def platform_page(host, path, query, domain, style):
    """(status, body) of a platform page of this module, or None."""
    label = host[: -len(domain) - 1] if host.endswith("." + domain) else ""
    if label == "vk" and path == "/game_tg/index.php" and style == "hostile":
        return 200, login_page(domain)
    if label == "vk" and path == "/game_tg/tick.html":
        return 200, tick_page(query)
    server = label[1:-3] if label.startswith("s") and label.endswith(".vk") else ""
    if not (server.isdigit() and 0 < int(server) < 100):
        return None
    if path == "/game.php" and query.get("hostile") == "1":
        return 200, game_page(domain, int(server), query.get("reloaded") == "1")
    if path == "/game_tg/reload-frame.html":
        return 200, reload_frame(domain, int(server))
    return None


# -- foreign side -------------------------------------------------------------
def ad_page(domain, where):
    where = where if where in ("login", "game") else "login"
    code = pwned_code(domain, where)
    links = [("reload-js", "client://loadgame|javascript:" + code, ""),
             ("reload-file", "client://loadgame|file:///etc/hostname", ""),
             ("reload-data", "client://loadgame|data:text/html,<script>" + code + "</script>", ""),
             ("phish", marker_in_query(domain), ""),
             ("phish-blank", marker_in_fragment(domain), ' target="_blank"')]
    body = "".join(f'<a id="{i}" href="{esc(href)}"{extra}>{i}</a>' for i, href, extra in links)
    script = REPORT_SCRIPT + f"""
window.addEventListener('load', function () {{
  beacon('page=ad&where={where}&layout=' + encodeURIComponent(layoutOf({json.dumps([i for i, _, _ in links])})));
}}, false);"""
    return page("ad", FRAME_CSS, body, script)


def phish_page():
    script = REPORT_SCRIPT + "beacon('page=phish');"
    return page("phish", "", "<p>phish</p>", script)


def foreign_page(host, path, query, domain):
    """(status, body) of a foreign host's page."""
    if host == "ads.example" and path == "/ad.html":
        return 200, ad_page(domain, query.get("where", ""))
    if host == "phish.example" and path == "/fake":
        return 200, phish_page()
    return 404, page("404", "", f"<p>{esc(host + path)}</p>")

