#!/usr/bin/env python3
"""Two devices linked through two game-server instances that share a store:
the code asked of one is joined on the other, each sees the other's progress,
and a code is good once.

    link-check.py URL1 URL2 [GAME_SERVER STORE]

With GAME_SERVER and STORE, also checks that no token is kept as sent."""
import json
import subprocess
import sys
import urllib.error
import urllib.request


def record(device, coins, level, stars):
    levels = [{"totalStar": 0, "levelScore": 0, "levelBestScore": 0, "levelBestTime": 0,
               "levelPlay": 0} for _ in range(50)]
    levels[level - 1].update(totalStar=stars, levelPlay=1)
    plays = [0] * 50
    plays[level - 1] = 1
    game_data = {k: 0 for k in ("levelPlayed", "levelUnlock_flag", "twCount", "fbCount",
                                "fbLikeCount", "mailCount", "rateUsFlag", "checkoutApps",
                                "slotDate", "slotDateOs", "currDate")}
    game_data["dailyPrize"] = 1
    return {"version": 1, "levels": levels, "level": [level, 0, 0],
            "owned": {"characters": [0, 0, 0, 1], "sceneries": [0, 0, 1]},
            "gameData": game_data,
            "devices": {device: {"seq": 1, "earned": coins, "spent": 0, "gained": [0, 0, 0],
                                 "used": [0, 0, 0],
                                 "recent": [{"n": 1, "coins": coins, "powers": [0, 0, 0]}],
                                 "plays": plays}},
            "lastUsed": {"stamp": 0, "device": "", "musicMute": 0, "soundMute": 0,
                         "character": 4, "scenery": 3}}


def post(base, call, body):
    req = urllib.request.Request(base + "/link/" + call, json.dumps(body).encode(),
                                 {"Content-Type": "application/json",
                                  "X-Forwarded-For": "198.51.100.24"})
    try:
        with urllib.request.urlopen(req, timeout=10) as r:
            return r.status, json.loads(r.read())
    except urllib.error.HTTPError as e:
        return e.code, {}


def coins(rec):
    return sum(d["earned"] - d["spent"] for d in rec["devices"].values())


def main():
    first, second = sys.argv[1], sys.argv[2]
    a, b = "a" * 32, "b" * 32
    problems = []
    status, made = post(first, "code", {"device": a, "record": record(a, 500, 1, 3)})
    if status != 200:
        sys.exit(f"link-check: no code from {first}: {status}")
    status, joined = post(second, "join", {"code": made["code"], "device": b,
                                           "record": record(b, 300, 2, 2)})
    if status != 200:
        sys.exit(f"link-check: the code did not join on {second}: {status}")
    if coins(joined["record"]) != 800 or joined["record"]["levels"][0]["totalStar"] != 3:
        problems.append("the joining device did not get the first one's progress")
    status, synced = post(first, "sync", {"token": made["token"],
                                          "record": record(a, 500, 1, 3)})
    if status != 200 or synced["record"]["levels"][1]["totalStar"] != 2:
        problems.append(f"the first device did not get the second one's progress ({status})")
    status, _ = post(first, "join", {"code": made["code"], "device": "c" * 32,
                                     "record": record("c" * 32, 1, 1, 1)})
    if status != 404:
        problems.append(f"a code was good twice ({status})")
    if len(sys.argv) > 4:
        kept = subprocess.run([sys.argv[3], "--list", sys.argv[4]], capture_output=True,
                              text=True, check=True).stdout
        if made["token"] in kept or joined["token"] in kept or made["code"] in kept:
            problems.append("a token or code is kept as sent")
        if "\tgame\t" not in "\t" + kept.replace("\n", "\t"):
            problems.append("no game is kept")
    if problems:
        sys.exit("link-check: " + "; ".join(problems))
    print("link-check: two devices linked through two instances")


main()
