#!/usr/bin/env python3
"""An ordinary day of group chat for the replay benchmark, as qunguan-host replay reads it.

  make_replay_log.py LINES STORE LOG

STORE gets a 群管.ini (GBK, CR LF): two administrators and ten groups with 40 keywords each.
LOG gets LINES lines of group<TAB>member<TAB>text (UTF-8): 2,000 members chatting in ten groups;
about one message in a hundred holds a keyword (so warnings and now and then a removal), one in
a thousand is an administrator's command. The mix is fixed (seeded), so runs compare.
"""
import random
import sys

lines, store, log = int(sys.argv[1]), sys.argv[2], sys.argv[3]
rng = random.Random(13)
# Common characters, as chat is written.
chat = "的一是了我不人在他有这个上们来到时大地为子中你说生国年着就那和要她出也得里后自以会家可下而过天去能对小多然于心学么之都好看起发当没成只如事把还用第样道想作种开美总从无情己面最女但现前些所同日手又行意动方期它头经长儿回位分爱老因很给名法间斯知世什两次使身者被高已亲其进此话常与活正感"
keywords = ["广告%d" % i for i in range(40)]
groups = ["%d" % (20001 + g) for g in range(10)]

with open(store, "wb") as f:
    text = "[群管]\n管理员=10001，10002，\n超级管理员=90009，\n"
    for g in groups:
        text += "[%s]\n关键字=%s\n白名单=30004，\n" % (g, "".join(k + "，" for k in keywords))
    f.write(text.replace("\n", "\r\n").encode("gbk"))

with open(log, "w", encoding="utf-8") as f:
    for i in range(lines):
        group = rng.choice(groups)
        roll = rng.random()
        if roll < 0.001:
            f.write("%s\t10001\t#关键字+新词%d\n" % (group, i))
            continue
        member = 100000 + rng.randrange(2000)
        words = "".join(rng.choice(chat) for _ in range(rng.randrange(4, 40)))
        if roll < 0.011:
            at = rng.randrange(len(words))
            words = words[:at] + rng.choice(keywords) + words[at:]
        f.write("%s\t%d\t%s\n" % (group, member, words))
