#!/usr/bin/env python3
"""End-to-end tests of the Linux launcher against hostile pages: a foreign
frame (an advertisement on a host of its own) inside the platform's login and
game pages, and a login page that is busy when a server is entered.

    hostile_pages.py <launcher> <case> [--shots DIR]

Cases:
  login   in the login page, the foreign frame clicks links to
          client://loadgame| with a javascript:, a file: and a data: target:
          no script runs and the login page stays; it navigates itself to an
          address carrying the enter-game marker in its query, and opens a
          file: address carrying it in its fragment (TARGET=_blank): the frame
          goes to the foreign page, no game window opens, nothing reaches the
          desktop; the platform's own server link still enters the game.
  game    in the game page, the same frame: the reload links run nothing and
          load nothing (the same game document stays), the marker address
          opens no game window; a frame of the platform's own host asking for
          a real reload reloads the game.
  busy    the page shows the account alice (a frame navigation is decided
          with it), then bob, then enters a server while its script keeps it
          busy for longer than the launcher waits to read the page: the
          payment link does not name alice (it is the default payment page).
Every wait has a time limit; exit code 0 when the case passed."""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import launcher_road  # noqa: E402
from launcher_road import road, RoadError, wait_until  # noqa: E402


# -- helpers ---------------------------------------------------------------
def login_origin(t):
    back = t.wait_windows(road.BACK_SIZE, 2, 10, "the login pair")[0]
    view = (back[0] + road.LOGIN_VIEW[0], back[1] + road.LOGIN_VIEW[1])
    return road.calibrate(t.p, t.desk, "login", (view[0] + 560, view[1] + 300), view)


def game_window(t, count=1):
    return t.wait_windows(t.desk.work_area()[2:], count, 15, "the maximised game window", tolerance=2)


def game_origin(t):
    gwin = game_window(t)[0]
    view = (gwin[0] + road.GAME_VIEW_OFFSET[0], gwin[1] + road.GAME_VIEW_OFFSET[1])
    return gwin, road.calibrate(t.p, t.desk, "game", (gwin[0] + 700, gwin[1] + 420), view)


def click_in(t, origin, layout, element):
    t.desk.click(*road.centre(layout[element], origin))


def frame_origin(origin, layout, frame):
    return origin[0] + layout[frame][0], origin[1] + layout[frame][1]


def no_game_window(t, what, wait=2.0):
    time.sleep(wait)
    t.alive()
    if t.windows_of_size(t.desk.work_area()[2:], 2):
        raise RoadError(f"a game window opened after {what}")
    if len(t.windows_of_size(road.BACK_SIZE)) != 2:
        raise RoadError(f"the login pair left the screen after {what}")


def same_document(t, origin, layout, page, instance):
    """The page answers its ping with the id it was loaded with: the same
    document is still there (not replaced, not reloaded). The ping loads the
    foreign frame afresh; returns its new layout."""
    since = t.p.last_seq()
    click_in(t, origin, layout, "ping")
    got = t.beacon("alive", since, 10, f"the {page} page to answer its ping",
                   lambda e: e.get("query", {}).get("where") == page)
    if got["query"].get("id") != instance:
        raise RoadError(f"the {page} page was replaced (id {got['query'].get('id')}, loaded as {instance})")
    ad = t.beacon("ad", since, 15, f"the foreign frame of the {page} page loaded again",
                  lambda e: e.get("query", {}).get("where") == page)
    time.sleep(0.3)
    return road.layout_of(ad)


def check_not_pwned(t, since, what):
    pwned = t.p.events(kind="pwned", since=since)
    if pwned:
        raise RoadError(f"a script of the foreign frame ran after {what}: {pwned}")


def reload_links(t, origin, layout, ad_layout, where, page_id):
    """The foreign frame's links to the reload address: nothing runs, nothing loads."""
    ad = frame_origin(origin, layout, "ad")
    for element in ("reload-js", "reload-file", "reload-data"):
        since = t.p.last_seq()
        click_in(t, ad, ad_layout, element)
        time.sleep(1.5)
        t.alive()
        check_not_pwned(t, since, element)
        loads = [e for e in t.p.events(kind="beacon", since=since) if e.get("page") in ("login", "game")]
        if loads:
            raise RoadError(f"{element} in the {where} page loaded a page: {loads}")
        ad_layout = same_document(t, origin, layout, where, page_id)
    return ad_layout


def marker_links(t, origin, layout, ad_layout, where):
    """The frame navigates itself to an address with the marker in its query;
    a TARGET=_blank link to a file: address with it in its fragment."""
    ad = frame_origin(origin, layout, "ad")
    since = t.p.last_seq()
    opened_before = len(t.opened())
    click_in(t, ad, ad_layout, "phish-blank")
    time.sleep(1.0)
    click_in(t, ad, ad_layout, "phish")
    t.beacon("phish", since, 15, f"the foreign page in the {where} page's frame")
    return since, opened_before


# -- cases -------------------------------------------------------------------
def case_login(t):
    p = t.p
    login = t.beacon("login", 0, 60, "the hostile login page", lambda e: e.get("query", {}).get("style") == "hostile")
    ad = t.beacon("ad", 0, 20, "the foreign frame in the login page", lambda e: e.get("query", {}).get("where") == "login")
    time.sleep(0.5)
    origin = login_origin(t)
    layout, ad_layout = road.layout_of(login), road.layout_of(ad)
    page_id = login["query"]["id"]
    t.shot("login")

    ad_layout = reload_links(t, origin, layout, ad_layout, "login", page_id)
    since, opened_before = marker_links(t, origin, layout, ad_layout, "login")
    no_game_window(t, "the foreign frame's marker addresses")
    strays = t.opened()[opened_before:]
    if strays:
        raise RoadError(f"addresses reached the desktop: {strays}")
    entered = [e for e in p.events(kind="request", since=since) if e["path"] == "/entergame_pc.php"
               or e["path"] == "/game.php"]
    if entered:
        raise RoadError(f"a game page was requested: {entered}")
    same_document(t, origin, layout, "login", page_id)
    t.shot("after-foreign-frame")

    # The platform's own server link still enters the game.
    since = p.last_seq()
    click_in(t, origin, layout, "server-12")
    t.beacon("game", since, 30, "the game page of s12", lambda e: e.get("server") == "12")
    game_window(t)
    t.wait_windows(road.BACK_SIZE, 0, 10, "the login pair to hide")


def enter_game(t, server_element="server-12", server="12"):
    login = t.beacon("login", 0, 60, "the hostile login page", lambda e: e.get("query", {}).get("style") == "hostile")
    time.sleep(0.5)
    origin = login_origin(t)
    since = t.p.last_seq()
    click_in(t, origin, road.layout_of(login), server_element)
    return t.beacon("game", since, 30, f"the game page of s{server}", lambda e: e.get("server") == server)


def case_game(t):
    p = t.p
    game = enter_game(t)
    ad = t.beacon("ad", 0, 20, "the foreign frame in the game page", lambda e: e.get("query", {}).get("where") == "game")
    pframe = t.beacon("pframe", 0, 20, "the platform's frame in the game page")
    time.sleep(0.5)
    gwin, origin = game_origin(t)
    layout, ad_layout = road.layout_of(game), road.layout_of(ad)
    page_id = game["query"]["id"]
    t.shot("game")

    ad_layout = reload_links(t, origin, layout, ad_layout, "game", page_id)
    since, opened_before = marker_links(t, origin, layout, ad_layout, "game")
    time.sleep(1.5)
    if len(game_window(t)) != 1:
        raise RoadError("a second game window opened")
    strays = t.opened()[opened_before:]
    if strays:
        raise RoadError(f"addresses reached the desktop: {strays}")
    same_document(t, origin, layout, "game", page_id)
    t.shot("after-foreign-frame")

    # A frame of the platform asking for a real reload.
    since = p.last_seq()
    click_in(t, frame_origin(origin, layout, "platform"), road.layout_of(pframe), "reload")
    again = t.beacon("game", since, 30, "the game reloaded by the platform's frame",
                     lambda e: e.get("query", {}).get("reloaded") == "1")
    if again["query"].get("id") == page_id:
        raise RoadError("the reload kept the old document")
    t.shot("reloaded")


PAY_DEFAULT_PATH = "/index.php?step=3&game_id=148"


def case_busy(t):
    p = t.p
    login = t.beacon("login", 0, 60, "the hostile login page", lambda e: e.get("query", {}).get("style") == "hostile")
    time.sleep(0.5)
    origin = login_origin(t)
    layout = road.layout_of(login)

    since = p.last_seq()
    click_in(t, origin, layout, "show-alice")
    t.beacon("tick", since, 15, "the frame navigation decided while alice is on screen")
    time.sleep(0.5)

    since = p.last_seq()
    clicked = time.monotonic()
    click_in(t, origin, layout, "busy-enter")
    t.beacon("game", since, 40, "the game page of s9", lambda e: e.get("server") == "9")
    took = time.monotonic() - clicked
    gwin = game_window(t)[0]
    time.sleep(0.5)
    opened_before = len(t.opened())
    t.desk.click(gwin[0] + gwin[2] - 364 + 29, gwin[1] + 10 + 9)
    pay = wait_until(lambda: t.opened()[opened_before:] or None, 10, "the pay address")[-1]
    t.shot("busy-game")
    if "alice" in pay:
        raise RoadError(f"the pay link opened {pay!r}: the account of an earlier reading of a busy page")
    if pay != f"http://pay.{p.domain}{PAY_DEFAULT_PATH}":
        raise RoadError(f"the pay link opened {pay!r}, expected the default payment page "
                        f"(the page did not answer in time; game page after {took:.1f} s)")


CASES = {"login": case_login, "game": case_game, "busy": case_busy}


def main():
    return launcher_road.main_for_cases(__doc__, "hostile", CASES,
                                        setup=lambda case: lambda p: p.post("/__login?style=hostile"))


if __name__ == "__main__":
    sys.exit(main())
