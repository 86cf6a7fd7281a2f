"""The sprite game page: a scene of moving sprites drawn by a real game engine
(PixiJS, installed from npm by ./dev bench and served from the folder given
with --engine-dir). It keeps the game page's contract (page-script functions,
reload link, load beacon) and counts its own frames:

  * after WARM_UP seconds it reports `kind=fps-start`, then counts frames for
    COUNT_SECONDS and reports `kind=fps&frames=..&seconds=..&renderer=..`;
  * the scene is a fixed SCENE_SIZE canvas, so every window that holds the
    page draws the same number of pixels, whatever its viewport.

Forms: "auto" lets the engine pick its renderer (it takes WebGL whenever it
is offered); "canvas" forces its 2D canvas renderer."""

import json

from demo_pages import POINTER_SCRIPT, REPORT_SCRIPT, esc, page

FORMS = ("auto", "canvas")
SPRITES = 3000
SCENE_SIZE = (1050, 700)
WARM_UP = 3.0
COUNT_SECONDS = 10.0
ENGINE_PATH = "/engine/pixi.min.js"

CSS = """
html, body { width: 100%; height: 100%; overflow: hidden; background: #0b1020; }
#scene { position: absolute; left: 0; top: 0; }
.hud { position: absolute; right: 12px; top: 12px; width: 230px; padding: 10px 12px; line-height: 1.7;
       background: rgba(8, 12, 24, 0.82); border: 1px solid rgba(226, 182, 90, 0.5); border-radius: 4px; }
.hud b { color: #f3d488; font-weight: normal; font-size: 14px; }
.hud .button { display: inline-block; margin: 6px 10px 0 0; padding: 3px 12px; border: 1px solid #f3d488; border-radius: 3px;
               background: linear-gradient(#c4463c, #7a1a16); color: #fff3d6; }
"""


def sprite_page(domain, server, reloaded, form):
    title = f"武林 - S{server} 区"
    reload_target = f"client://loadgame|http://s{server}.vk.{domain}/game.php?server={server}&reloaded=1"
    login = f"http://vk.{domain}/game_tg/index.php?refer=rerov_tg_zhuanti"
    body = f"""
<div id="scene"></div>
<div class="hud">
  <b>S{server} 群侠演武</b><br>
  <span id="stats">载入中……</span><br>
  <a id="reload" class="button" href="{esc(reload_target)}">重新载入</a>
  <a id="back" href="{esc(login)}">返回选服</a>
</div>
<script src="{ENGINE_PATH}"></script>"""
    settings = {"server": server, "reloaded": 1 if reloaded else 0, "form": form, "sprites": SPRITES,
                "width": SCENE_SIZE[0], "height": SCENE_SIZE[1], "warmUp": WARM_UP, "count": COUNT_SECONDS,
                "title": title}
    script = REPORT_SCRIPT + "var PAGE_NAME = 'game';\n" + POINTER_SCRIPT + "var GAME = " + json.dumps(settings) + ";\n" + r"""
function jjssyyllDown(x, y) { report('input', 'page=game&server=' + GAME.server + '&name=Down&x=' + x + '&y=' + y); }
function jjssyyllMove(x, y) { report('input', 'page=game&server=' + GAME.server + '&name=Move&x=' + x + '&y=' + y); }
function jjssyyllUp(x, y) { report('input', 'page=game&server=' + GAME.server + '&name=Up&x=' + x + '&y=' + y); }

// One small figure, drawn here (no picture files): a robed swordsman.
function figureTexture() {
  var c = document.createElement('canvas');
  c.width = 26; c.height = 37;
  var g = c.getContext('2d');
  g.fillStyle = '#c4463c'; g.beginPath(); g.moveTo(13, 12); g.lineTo(24, 36); g.lineTo(2, 36); g.closePath(); g.fill();
  g.fillStyle = '#f3d488'; g.beginPath(); g.arc(13, 8, 6, 0, Math.PI * 2); g.fill();
  g.fillStyle = '#1b2438'; g.fillRect(6, 2, 14, 3);
  g.strokeStyle = '#e8e2d0'; g.lineWidth = 2; g.beginPath(); g.moveTo(20, 14); g.lineTo(25, 2); g.stroke();
  return PIXI.Texture.from(c);
}

(async function () {
  var stats = document.getElementById('stats');
  var app = new PIXI.Application();
  var options = { width: GAME.width, height: GAME.height, background: '#141d3c', antialias: false,
                  autoDensity: false, resolution: 1 };
  if (GAME.form === 'canvas') { options.preference = 'canvas'; }
  await app.init(options);
  document.getElementById('scene').appendChild(app.canvas);
  var renderer = app.renderer.name || String(app.renderer.type);
  var texture = figureTexture();
  var sprites = [];
  var seed = 12345;
  function random() { seed = (seed * 16807) % 2147483647; return seed / 2147483647; }
  for (var i = 0; i < GAME.sprites; i++) {
    var s = new PIXI.Sprite(texture);
    s.x = random() * GAME.width; s.y = random() * GAME.height;
    s.vx = random() * 6 - 3; s.vy = random() * 6 - 3;
    s.tint = [0xffffff, 0xffd8a0, 0xa0c8ff, 0xffa0a0][i % 4];
    app.stage.addChild(s);
    sprites.push(s);
  }
  var maxX = GAME.width - 26, maxY = GAME.height - 37;
  var started = performance.now(), countFrom = 0, frames = 0, done = false, shown = 0, shownFrames = 0;
  app.ticker.add(function () {
    for (var i = 0; i < sprites.length; i++) {
      var s = sprites[i];
      s.x += s.vx; s.y += s.vy; s.vy += 0.05;
      if (s.x < 0) { s.x = 0; s.vx = -s.vx; } else if (s.x > maxX) { s.x = maxX; s.vx = -s.vx; }
      if (s.y > maxY) { s.y = maxY; s.vy = -0.85 * s.vy; if (random() > 0.5) { s.vy -= random() * 4; } }
      else if (s.y < 0) { s.y = 0; s.vy = 0; }
    }
    var now = performance.now();
    shownFrames++;
    if (now - shown >= 1000) {
      stats.textContent = renderer + ' · ' + GAME.sprites + ' 精灵 · ' + Math.round(shownFrames * 1000 / (now - shown)) + ' fps';
      shown = now; shownFrames = 0;
    }
    if (done) { return; }
    if (!countFrom) {
      if (now - started >= GAME.warmUp * 1000) {
        countFrom = now; frames = 0;
        report('fps-start', 'page=game&renderer=' + renderer);
      }
      return;
    }
    frames++;
    if (now - countFrom >= GAME.count * 1000) {
      done = true;
      report('fps', 'page=game&renderer=' + renderer + '&form=' + GAME.form + '&frames=' + frames +
             '&seconds=' + ((now - countFrom) / 1000).toFixed(3) + '&vw=' + window.innerWidth + '&vh=' + window.innerHeight);
    }
  });
  document.title = GAME.title;
  beacon('page=game&server=' + GAME.server + '&reloaded=' + GAME.reloaded + '&renderer=' + renderer +
         '&layout=' + encodeURIComponent(layoutOf(['reload', 'back', 'scene'])));
})().catch(function (e) { report('game-error', 'page=game&what=' + encodeURIComponent(String(e))); });
"""
    return page(title, CSS, body, script)
