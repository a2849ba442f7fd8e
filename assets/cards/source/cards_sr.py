"""The SR card scenes: detailed, lit scenes, closer to the boy, inside the lavender frame."""

from art import *  # noqa: F401,F403
from people import *  # noqa: F401,F403
from art import G, T, at, rect, circle, ellipse, path, line, poly, lin_grad, rad_grad
from people import person


def rays(cx, cy, count, r, color, op=0.25, width=10, start=0):
    d = []
    for i in range(count):
        a = math.radians(start + i * 360 / count)
        a2 = a + math.radians(width / 2)
        a1 = a - math.radians(width / 2)
        d.append(f'M{n(cx)} {n(cy)} L{n(cx + r * math.cos(a1))} {n(cy + r * math.sin(a1))} '
                 f'L{n(cx + r * math.cos(a2))} {n(cy + r * math.sin(a2))} Z')
    return path(' '.join(d), fill=color, opacity=op)


def peace_hand(x, y, s=1.0, r=0):
    """A hand making a V sign, in figure units around its palm."""
    return G(rect(-4.4, -16, 3.8, 14, SKIN, rx=1.9, transform='rotate(-7)'),
             rect(0.6, -16, 3.8, 14, SKIN, rx=1.9, transform='rotate(7)'),
             circle(0, 0, 5.4, SKIN), path('M-3 -1 q3 2 6 0', stroke=SKIN_SHADE, stroke_width=0.9),
             transform=T(x, y, s, r))


# 1 阳太 夕阳下的笑脸: on the mansion's roof at sunset, he turns round with a grin and a V sign
def card1():
    defs = (lin_grad('s', [(0, '#8a7ac8'), (0.35, '#f49ab0'), (0.7, '#fbbf8a'), (1, '#fde0a8')]) +
            rad_grad('sunglow', [(0, '#fff6c8', 0.95), (0.4, '#ffd98a', 0.6), (1, '#ffb07a', 0)]) +
            lin_grad('warm', [(0, '#ffb07a', 0), (1, '#ff9a6a', 0.28)], x1='0%', y1='0%', x2='100%', y2='0%'))
    sky = rect(0, 0, 600, 800, 'url(#s)')
    glow = circle(170, 470, 300, 'url(#sunglow)')
    sun_ = circle(170, 470, 70, '#fff1b8')
    clouds = ''.join(G(ellipse(0, 0, 90, 14, '#ffd0c0', opacity=0.8), ellipse(40, -8, 50, 12, '#ffe0d0', opacity=0.8),
                       transform=T(x, y, s)) for x, y, s in [(420, 160, 1.2), (130, 250, 0.9), (480, 330, 0.7)])
    town = city(610, seed=12, colors=('#c87a98', '#d48aa4', '#b86a8c'), height=(60, 200), lit=0.55, win='#ffe3a8')
    far = city(560, seed=44, colors=('#e8a0b0', '#eeaab8', '#e296ac'), height=(40, 120), lit=0.1)
    roof = path('M0 640 L600 610 L600 800 L0 800 Z', fill='#9a6a78') + \
        ''.join(path(f'M0 {y} L600 {y - 30}', stroke='#8a5a68', stroke_width=3) for y in (680, 720, 760)) + \
        path('M-10 642 L610 608', stroke='#7a4a5a', stroke_width=8)
    rail = path('M0 560 L600 540', stroke='#7a4a5a', stroke_width=6) + \
        ''.join(path(f'M{x} {560 - x / 30} L{x} {640 - x / 20}', stroke='#7a4a5a', stroke_width=5) for x in range(20, 600, 50))
    ivy = ''.join(ellipse(x, y, 9, 5.5, c, transform=f'rotate({r} {x} {y})')
                  for x, y, r, c in [(40, 570, 30, '#6fae7a'), (60, 590, -20, '#7fbf8a'), (30, 610, 40, '#6fae7a'),
                                     (540, 560, -30, '#6fae7a'), (560, 580, 20, '#7fbf8a'), (520, 600, -10, '#6fae7a')]) + \
        path('M30 560 q20 20 10 50 M550 545 q-16 20 -6 50', stroke='#5f9e6a', stroke_width=3)
    boy = person(1, eyes='happy', mouth='teeth', blush=1.3, look=2, tilt=-5, legs='none', shadow=False,
                 arms=([(26, 69), (16, 86), (20, 100)], [(64, 69), (76, 56), (76, 42)]),
                 front=peace_hand(76, 40, 1.1, 8))
    rim = path('M20.5 108 L24 66', stroke='#ffd9a0', stroke_width=2, opacity=0.7)
    birds_ = ''.join(path(f'M{x - 9} {y} q4.5 -6 9 0 q4.5 -6 9 0', stroke='#6a4a6a', stroke_width=2.4, stroke_linecap='round')
                     for x, y in [(110, 110), (144, 92), (170, 122)])
    motes = ''.join(circle(x, y, r, '#fff3c0', opacity=0.8) for x, y, r in
                    [(90, 360, 3), (260, 300, 2.4), (520, 420, 3.2), (470, 520, 2), (120, 560, 2.6), (330, 230, 2)])
    scene = [sky, clouds, glow, sun_, far, town, rail, ivy, roof,
             hero(at(boy, 300, 1000, 6.6)), rect(0, 0, 600, 800, 'url(#warm)'), birds_, motes,
             sparkle(520, 170, 14, '#fff6d0'), sparkle(90, 180, 9, '#fff6d0'), sparkle(250, 140, 6, '#fff6d0')]
    return ''.join(scene), defs


# 2 雪斗 为你而舞: on the recital stage he dances for her with two fans, petals in the spotlight
def card2():
    defs = (lin_grad('s', [(0, '#2e2848'), (1, '#4a3a5e')]) +
            lin_grad('gold', [(0, '#f8e2a0'), (0.5, '#f0c96a'), (1, '#f8dc90')], x1='0%', y1='0%', x2='100%', y2='0%') +
            lin_grad('spot', [(0, '#fff6d0', 0.85), (1, '#fff6d0', 0.05)]) +
            rad_grad('pool', [(0, '#fff6d0', 0.7), (1, '#fff6d0', 0)]))
    back = rect(0, 0, 600, 800, 'url(#s)')
    screen = rect(60, 120, 480, 420, 'url(#gold)') + \
        ''.join(path(f'M{x} 120 L{x} 540', stroke='#d9aa50', stroke_width=3) for x in range(140, 540, 80)) + \
        path('M60 420 Q150 380 240 420 T420 420 T600 420 L600 540 L60 540 Z', fill='#8cc8ee', opacity=0.55) + \
        path('M60 450 q30 -20 60 0 t60 0 t60 0 t60 0 t60 0 t60 0 t60 0 t60 0', stroke='#ffffff', stroke_width=3,
             opacity=0.6) + \
        G(path('M0 0 Q40 -60 110 -70 M40 -40 Q60 -90 100 -110', stroke='#7a5a3a', stroke_width=8, stroke_linecap='round'),
          ''.join(ellipse(x, y, 34, 14, '#5f9e6a', opacity=0.9) for x, y in [(110, -70), (100, -112), (60, -60), (140, -92)]),
          transform=T(90, 330)) + \
        circle(440, 220, 44, '#ef7f7f', opacity=0.85)
    curtains = path('M0 0 L90 0 Q70 300 100 800 L0 800 Z', fill='#b84a5e') + \
        path('M600 0 L510 0 Q530 300 500 800 L600 800 Z', fill='#b84a5e') + \
        path('M0 0 L600 0 L600 70 Q300 110 0 70 Z', fill='#a8405a') + \
        ''.join(path(f'M{x} 0 Q{x - 10} 300 {x + 10} 800', stroke='#982e48', stroke_width=4, opacity=0.6) for x in (30, 60, 570, 540)) + \
        path('M0 70 Q300 110 600 70', stroke='#f0c96a', stroke_width=5)
    floor = rect(0, 540, 600, 260, '#c8a078') + ''.join(path(f'M{x} 540 L{x * 1.5 - 150} 800', stroke='#b89068', stroke_width=2)
                                                        for x in range(0, 660, 60))
    spot = path('M230 0 L370 0 L520 800 L80 800 Z', fill='url(#spot)', opacity=0.45)
    pool = ellipse(300, 700, 220, 50, 'url(#pool)')
    f1 = fan(0.7, -40, paper='#f9b8cf')
    f2 = fan(0.62, 50, paper='#fde8a8', dot='#ef6f6f')
    boy = person(2, outfit='kimono', eyes='closed', mouth='small', blush=1.1, tilt=-8, look=-2,
                 arms=([(26, 69), (14, 56), (10, 36)], [(64, 69), (80, 74), (92, 62)]),
                 front=G(f1, transform=T(9, 30)) + G(f2, transform=T(94, 58)))
    trail = path('M130 330 Q200 230 320 250 Q420 270 470 200', stroke='#fff6d0', stroke_width=6, opacity=0.45,
                 stroke_linecap='round') + \
        path('M150 360 Q240 280 330 290', stroke='#ffffff', stroke_width=3, opacity=0.4, stroke_linecap='round')
    petals = ''.join(petal(x, y, s, r) for x, y, s, r in
                     [(140, 200, 1.6, 20), (480, 300, 1.4, -30), (210, 420, 1.2, 60), (420, 470, 1.6, 10), (360, 160, 1.2, -50),
                      (110, 520, 1.4, 80), (520, 560, 1.2, 30), (260, 150, 1.0, 0), (470, 140, 1.3, 45)])
    audience = ''.join(circle(x, 800, 60, '#2a2238') for x in range(-20, 660, 110))
    her = G(person('h', back=True, legs='none', shadow=False, arms=([], [])), transform='translate(300 820) scale(3) translate(-45 -58)')
    scene = [back, screen, floor, pool, spot, trail, hero(at(boy, 300, 720, 4.1)), petals, curtains, audience, her,
             heart(390, 620, 2.2, '#f7a8c4', 0.95), sparkle(460, 380, 13, '#fff6d0'), sparkle(160, 270, 10, '#fff6d0'),
             sparkle(350, 200, 7, '#fff6d0')]
    return ''.join(scene), defs


# 3 琉生 只给你看的书: in the library's window seat he shows her the story he wrote himself
def card3():
    defs = (lin_grad('s', [(0, '#fde9c8'), (1, '#f6d8b8')]) +
            rad_grad('lamp', [(0, '#fff3c0', 0.9), (0.5, '#ffe0a0', 0.4), (1, '#ffe0a0', 0)]) +
            lin_grad('night', [(0, '#5a5a98'), (1, '#a890c8')]))
    room = rect(0, 0, 600, 800, 'url(#s)')
    shelves = bookshelf(-20, 20, 150, 640, rows=6, seed=33, wood='#b88a66', back='#d8b890') + \
        bookshelf(470, 20, 150, 640, rows=6, seed=34, wood='#b88a66', back='#d8b890')
    win = G(path('M150 380 L150 150 Q300 30 450 150 L450 380 Z', fill='url(#night)'),
            stars([(210, 160, 5), (260, 120, 2), (330, 100, 3), (390, 150, 5), (300, 190, 2), (240, 240, 2.5)]),
            moon(370, 200, 24, '#fff3c0', '#7a74b0'),
            path('M150 380 L150 150 Q300 30 450 150 L450 380 Z', stroke='#ffffff', stroke_width=12),
            path('M300 70 L300 380 M150 250 L450 250', stroke='#ffffff', stroke_width=7))
    seat = rect(120, 470, 360, 70, '#f29bb8', rx=16) + rect(110, 530, 380, 130, '#e88aa8', rx=10) + \
        rect(130, 540, 340, 14, '#f7b8cc', rx=7)
    cushions = G(rect(-40, -40, 80, 70, '#b9a6ea', rx=18), circle(0, -5, 8, '#d8cff6'), transform=T(170, 470, 1, -10)) + \
        G(rect(-36, -36, 72, 64, '#fde68a', rx=18), star5(0, -4, 9, '#ffffff', 0.8), transform=T(440, 476, 1, 12))
    story = G(rect(-56, -38, 112, 76, '#fffdf6'),
              path('M0 -38 L0 38', stroke='#e8dcc8', stroke_width=1.5),
              # a little prince with a crown on a hill under a star
              path('M-50 30 Q-30 10 -6 30 Z', fill='#b8e6bd'), circle(-28, 4, 7, SKIN),
              ''.join(circle(-28 + dx, -2 + dy, 3.4, '#f2d37a') for dx, dy in [(-5, 0), (0, -3), (5, 0)]),
              poly([(-33, -7), (-31, -13), (-28, -9), (-25, -13), (-23, -7)], '#f5c84a'),
              rect(-32, 10, 8, 12, '#2f3f73', rx=2), star5(-10, -24, 6, '#f5c84a'),
              path('M8 -24 L48 -24 M8 -14 L44 -14 M8 -4 L48 -4 M8 6 L40 6', stroke='#d9cdb8', stroke_width=2.4,
                   stroke_linecap='round'),
              heart(30, 18, 0.9, '#f29bb8', 0.9))
    book = G(rect(-62, -44, 124, 88, '#ef6f6f', rx=6), story)
    boy = person(3, legs='sit', eyes='own', mouth='small', blush=1.8, brows='worry', look=3, tilt=6,
                 arms=([(26, 69), (28, 86), (46, 80)], [(64, 69), (74, 80), (86, 76)]),
                 front=G(book, transform=T(68, 78, 0.42, -6)))
    her = person('h', outfit='noapron', legs='sit', eyes='big', mouth='smile', blush=1.1, look=-4, tilt=-4,
                 arms=([(26, 69), (18, 86), (26, 96)], [(64, 69), (62, 88), (52, 96)]))
    lamp = G(path('M0 0 L0 -150', stroke='#8a6f5a', stroke_width=4),
             path('M-44 -140 L44 -140 L30 -196 L-30 -196 Z', fill='#f7c6d9'),
             ellipse(0, 0, 30, 7, '#8a6f5a'), transform=T(540, 680))
    scene = [room, shelves, win, ellipse(540, 520, 200, 220, 'url(#lamp)'), seat, cushions,
             hero(at(her, 390, 646, 3.9), at(boy, 230, 646, 4.1)), lamp,
             ellipse(300, 760, 260, 30, '#d8b890', opacity=0.6),
             heart(300, 330, 2.0, '#f7a8c4', 0.85), heart(250, 300, 1.2, '#f7a8c4', 0.7),
             sparkle(200, 380, 10, '#fff6d0'), sparkle(420, 400, 8, '#fff6d0'),
             ''.join(circle(x, y, r, '#fff3c0', opacity=0.8) for x, y, r in [(150, 420, 2.5), (460, 300, 2), (330, 440, 2)])]
    return ''.join(scene), defs


# 4 隼人 冠军奖杯: the champions' trophy held high, confetti falling on the court
def card4():
    defs = (lin_grad('s', [(0, '#3a4a8a'), (0.6, '#7a8ad0'), (1, '#b8c4ea')]) +
            rad_grad('flood', [(0, '#ffffff', 0.9), (0.4, '#fff6d0', 0.4), (1, '#fff6d0', 0)]) +
            rad_grad('halo', [(0, '#fff6c8', 0.9), (0.5, '#ffe08a', 0.35), (1, '#ffe08a', 0)]))
    sky = rect(0, 0, 600, 800, 'url(#s)')
    stands = rect(0, 360, 600, 130, '#5a5a8a') + \
        ''.join(circle(x + (y % 2) * 11, y, 9, c) for y, c in [(380, '#7a7aa8'), (402, '#6a6a9a'), (424, '#7a7aa8'),
                                                              (446, '#6a6a9a'), (468, '#7a7aa8')]
                for x in range(0, 610, 22)) + \
        ''.join(rect(x, 370, 40, 24, c, rx=3) for x, c in [(60, '#f7a8c4'), (200, '#fde68a'), (380, '#9fd8a8'), (500, '#8cc8ee')])
    floods = ''.join(G(path('M0 0 L0 320', stroke='#4a4a70', stroke_width=8), rect(-40, -34, 80, 40, '#4a4a70', rx=4),
                       ''.join(circle(x, y, 7, '#ffffff') for x in (-26, -9, 9, 26) for y in (-22, -8)),
                       circle(0, -14, 110, 'url(#flood)'), transform=T(x, 150)) for x in (60, 540))
    pitch = court(490, wood=True) + hoop(560, 330, 0.7, post=False) + hoop(40, 330, 0.7, post=False)
    cup = trophy(1.0)
    ribbons = path('M-30 -60 Q-60 -20 -50 20 M30 -60 Q60 -20 50 20', stroke='#ef6f6f', stroke_width=5, stroke_linecap='round') + \
        path('M-34 -56 Q-50 -20 -44 14 M34 -56 Q50 -20 44 14', stroke='#8cc8ee', stroke_width=4, stroke_linecap='round')
    medal = path('M38 62 L45 80 L52 62', stroke='#ef6f6f', stroke_width=3) + circle(45, 84, 5, '#f5c84a') + \
        star5(45, 84, 3, '#fff3b0')
    boy = person(4, outfit='bball', eyes='happy', mouth='teeth', blush=1.4, tilt=-3,
                 arms=([(26, 69), (16, 50), (30, 22)], [(64, 69), (74, 50), (60, 22)]),
                 front=G(cup, ribbons, transform=T(45, 18, 0.3)) + medal,
                 head_extra=path('M70 24 q4 6 0 9 q-4 -3 0 -9 Z', fill='#a9d6f0'))
    bro = person('bro', eyes='star', mouth='open', blush=1.3,
                 arms=([(26, 69), (14, 54), (10, 36)], [(64, 69), (76, 54), (80, 36)]))
    mate = person('mate2', outfit=('bball', dict(top='#5dbb8a', shade='#4aa276', bottom='#3d7f5f')), eyes='happy', mouth='teeth', blush=1.0, look=3,
                  arms=([(26, 69), (16, 84), (10, 96)], [(64, 69), (76, 56), (84, 40)]))
    confetti = ''.join(rect(x, y, 9, 14, c, rx=1.5, transform=f'rotate({r} {x} {y})') for x, y, r, c in
                       [(60, 120, 20, '#f7a8c4'), (150, 240, -30, '#fde68a'), (240, 90, 45, '#8cc8ee'), (330, 180, -10, '#9fd8a8'),
                        (430, 110, 60, '#f7a8c4'), (520, 230, -40, '#fde68a'), (100, 330, 10, '#b9a6ea'), (480, 330, 30, '#ffffff'),
                        (200, 470, -20, '#fde68a'), (400, 460, 50, '#8cc8ee'), (560, 420, 0, '#f7a8c4'), (40, 470, 70, '#9fd8a8'),
                        (300, 60, -60, '#ffffff'), (370, 300, 15, '#b9a6ea')]) + \
        ''.join(circle(x, y, 4, c) for x, y, c in [(120, 180, '#ffffff'), (280, 260, '#f7a8c4'), (460, 200, '#fde68a'),
                                                  (540, 120, '#8cc8ee')])
    scene = [sky, stars([(100, 60, 2), (300, 40, 3), (500, 70, 2)]), stands, floods, pitch, MID,
             circle(300, 260, 190, 'url(#halo)'),
             hero(at(mate, 110, 760, 3.0), at(bro, 500, 770, 2.6), at(boy, 300, 800, 4.1)),
             confetti, sparkle(300, 150, 18, '#ffffff'), sparkle(190, 200, 10, '#fff6d0'), sparkle(420, 190, 12, '#fff6d0')]
    return ''.join(scene), defs
