"""The N card scenes: one boy, a simple moment, a soft background."""

from art import *  # noqa: F401,F403
from people import *  # noqa: F401,F403
from art import G, T, at, rect, circle, ellipse, path, line, poly, lin_grad, rad_grad
from people import person


def sky(id_, top, bottom, h=800):
    return lin_grad(id_, [(0, top), (1, bottom)]), rect(0, 0, 600, h, f'url(#{id_})')


# 1 阳太 翘课的午后: he lies back on the grass behind the school fence, bag thrown aside
def card1():
    g, bg = sky('s', '#ffd9b8', '#d8eefb')
    school = G(rect(300, 300, 260, 150, '#fbeee4'), rect(300, 290, 260, 16, '#e9c8b8'),
               rect(400, 230, 60, 80, '#fbeee4'), path('M392 232 L430 200 L468 232 Z', fill='#e9a8a0'),
               circle(430, 262, 18, '#ffffff', stroke='#c9a27e', stroke_width=3),
               path('M430 262 L430 250 M430 262 L439 266', stroke='#8a6f7f', stroke_width=2.5, stroke_linecap='round'),
               ''.join(rect(316 + i * 40, 330, 26, 30, '#cfe6fb') + rect(316 + i * 40, 390, 26, 30, '#cfe6fb')
                       for i in range(6)))
    fence = ''.join(rect(x, 400, 8, 90, '#b9c4d0') for x in range(-10, 610, 34)) + \
        rect(0, 410, 600, 6, '#a9b4c0') + rect(0, 460, 600, 6, '#a9b4c0')
    ground = path('M0 470 Q300 440 600 470 L600 800 L0 800 Z', fill='#c9eab8') + \
        path('M0 560 Q300 530 600 560 L600 800 L0 800 Z', fill='#bfe3ad')
    bag = G(rect(-40, -26, 80, 52, '#6f5c9b', rx=10), rect(-40, -26, 80, 20, '#8a76b8', rx=10),
            rect(-8, -10, 16, 10, '#f5d77a', rx=2), path('M-30 -26 Q0 -60 30 -26', stroke='#6f5c9b', stroke_width=6),
            transform=T(470, 640, 1.2, -16))
    plane = G(path('M0 0 L60 14 L14 20 Z', fill='#ffffff'), path('M14 20 L60 14 L22 32 Z', fill='#e8eef6'),
              path('M-40 30 q20 -20 30 -14', stroke='#ffffff', stroke_width=2, stroke_dasharray='5 6', opacity=0.8),
              transform=T(110, 200, 1.1, -12))
    boy = person(1, legs='cross', eyes='closed', mouth='smirk', blush=0.8, tilt=-8,
                 arms_behind=[[(26, 70), (12, 48), (28, 26)], [(64, 70), (80, 46), (62, 24)]], arms=([], []))
    scene = [bg, cloud(120, 120, 1.1), cloud(470, 90, 0.8), sun(520, 170, 34, '#ffe08a', '#fff1c4'), school, fence,
             ground, tree(70, 500, 1.5), bush(560, 486, 1.2),
             grass_tufts(4, 18, 20, 560, 560, 220), flowers(5, 10, 30, 600, 540, 170),
             hero(at(boy, 250, 700, 3.6)), bag, plane]
    return ''.join(scene), g


# 2 雪斗 和服的袖口: at home in his kimono, he holds one sleeve shyly
def card2():
    g, bg = sky('s', '#f6efe2', '#efe3cf')
    shoji = []
    for i in range(4):
        x = 40 + i * 135
        shoji.append(rect(x, 80, 125, 420, '#fffaf0', stroke='#c9a27e', stroke_width=6))
        for j in range(1, 3):
            shoji.append(path(f'M{x + j * 125 / 3} 80 L{x + j * 125 / 3} 500', stroke='#d9bb96', stroke_width=3))
        for j in range(1, 6):
            shoji.append(path(f'M{x} {80 + j * 70} L{x + 125} {80 + j * 70}', stroke='#d9bb96', stroke_width=3))
    floor = rect(0, 500, 600, 300, '#dcd6a8') + ''.join(path(f'M0 {y} L600 {y}', stroke='#c9c290', stroke_width=3)
                                                         for y in (560, 640, 730)) + \
        path('M300 500 L300 800', stroke='#c9c290', stroke_width=3) + rect(0, 496, 600, 10, '#b98a66')
    shadow_branch = G(path('M600 120 Q500 150 430 230 M520 160 Q500 110 470 100 M470 210 Q430 200 410 170',
                           stroke='#c9b8a0', stroke_width=7, stroke_linecap='round', opacity=0.45),
                      ''.join(ellipse(x, y, 12, 7, '#c9b8a0', opacity=0.4, transform=f'rotate({r} {x} {y})')
                              for x, y, r in [(470, 100, 20), (410, 170, -30), (520, 150, 40), (440, 230, 10),
                                              (560, 130, -20)]))
    boy = person(2, outfit='kimono', eyes='down', mouth='smile', blush=1.6, look=-2, tilt=-5, brows='worry',
                 arms=([(26, 70), (20, 84), (16, 98)], [(64, 70), (72, 84), (58, 62)]))
    scene = [bg, ''.join(shoji), shadow_branch, floor,
             rect(70, 470, 150, 30, '#b07458', rx=4), rect(80, 462, 130, 12, '#c98a6e', rx=3),
             path('M130 462 Q124 420 136 400 L156 400 Q168 420 160 462 Z', fill='#e8e1d6'),
             path('M146 400 Q150 330 186 300 M148 370 Q120 340 110 320', stroke='#8a6f5a', stroke_width=4,
                  stroke_linecap='round'),
             ''.join(blossom(x, y, 1.2) for x, y in [(186, 300), (170, 318), (110, 320), (126, 338), (196, 322)]),
             hero(at(boy, 320, 760, 4.2)),
             heart(470, 330, 1.8, op=0.6), heart(140, 240, 1.2, op=0.45)]
    return ''.join(scene), g


# 3 琉生 书页间的阳光: a shaft of sun falls across the big book in his lap
def card3():
    g, bg = sky('s', '#fff4dc', '#f7e6cf')
    defs = g + lin_grad('beam', [(0, '#fff7d0', 0.85), (1, '#fff7d0', 0)], x1='0%', y1='0%', x2='60%', y2='100%')
    win = window(80, 90, 200, 230, sky='#cfe8fb', curtain='#f5d77a',
                 inner=cloud(170, 170, 0.7) + tree(120, 330, 1.1))
    shelf = bookshelf(390, 100, 190, 480, rows=5, seed=3)
    beam = path('M80 90 L280 90 L520 800 L150 800 Z', fill='url(#beam)')
    floor = rect(0, 580, 600, 220, '#e8c9a4') + ''.join(path(f'M0 {y} L600 {y}', stroke='#dcb890', stroke_width=2)
                                                         for y in (620, 670, 730))
    chair = G(rect(-90, -130, 180, 150, '#f29bb8', rx=30), rect(-110, -40, 220, 70, '#f7b8cc', rx=24),
              rect(-120, -90, 40, 110, '#f29bb8', rx=18), rect(80, -90, 40, 110, '#f29bb8', rx=18),
              rect(-90, 30, 16, 24, '#c9a27e'), rect(74, 30, 16, 24, '#c9a27e'), transform=T(260, 660))
    book = G(book_open(120, 70, cover='#6f9ed6'), transform=T(0, 0, 1, -4))
    boy = person(3, legs='sit', eyes='down', mouth='smile', look=0, blush=1.0, tilt=6,
                 arms=([(26, 70), (24, 96), (34, 100)], [(64, 70), (68, 96), (58, 100)]),
                 hands_front=G(book, transform=T(45, 92, 0.36)))
    dust = ''.join(circle(x, y, r, '#ffffff', opacity=0.8) for x, y, r in
                   [(240, 300, 2.5), (300, 380, 2), (270, 460, 3), (350, 330, 1.8), (330, 520, 2.4), (220, 400, 1.6)])
    scene = [bg, win, shelf, floor, beam, chair, hero(at(boy, 262, 656, 3.7)), dust,
             G(book_closed(40, 56, '#f29bb8'), transform=T(450, 690, 1, 80)),
             G(book_closed(36, 50, '#9fd8a8'), transform=T(470, 650, 1, 86))]
    return ''.join(scene), defs


def wall_floor(wall='#fbeee4', floor='#e8c9a4', y=560, planks='#dcb890', skirting='#ffffff'):
    return (rect(0, 0, 600, y, wall) + rect(0, y, 600, 800 - y, floor) +
            ''.join(path(f'M0 {yy} L600 {yy}', stroke=planks, stroke_width=2) for yy in range(y + 40, 800, 56)) +
            rect(0, y - 8, 600, 12, skirting))


# 4 隼人 便当时间: lunch on the bench, a bite of rolled egg on his chopsticks
def card4():
    g, bg = sky('s', '#cfe8fb', '#f2fbff')
    chop = path('M0 0 L40 -34 M4 4 L46 -28', stroke='#c9a27e', stroke_width=2.4, stroke_linecap='round')
    egg = rect(-9, -6, 18, 12, '#fde18a', rx=3) + path('M-5 -6 L-5 6 M1 -6 L1 6', stroke='#f5c84a', stroke_width=1.4)
    boy = person(4, legs='sit', eyes='happy', mouth='grin', blush=1.2,
                 arms=([(26, 70), (22, 92), (36, 98)], [(64, 70), (74, 80), (62, 60)]),
                 hands_front=G(bento(0.42), transform=T(42, 100)),
                 front=G(chop, transform=T(58, 64, 0.6, -40)) + G(egg, transform=T(60, 48, 0.55)))
    sportsbag = G(rect(-60, -36, 120, 56, '#3d7f5f', rx=22), rect(-60, -12, 120, 10, '#ffffff', opacity=0.7),
                  path('M-30 -36 Q0 -70 30 -36', stroke='#2f5f47', stroke_width=7), transform=T(470, 560))
    scene = [bg, cloud(130, 130, 1.0), cloud(480, 200, 0.7), hills(470), tree(90, 500, 1.8), tree(520, 470, 1.2),
             rect(0, 560, 600, 240, '#f3e2c2'), path('M0 560 Q300 530 600 560', stroke='#e6d0a8', stroke_width=6),
             bench(120, 640, 360), sportsbag, hero(at(boy, 290, 726, 3.5)),
             heart(392, 300, 1.4, op=0.7), sparkle(200, 300, 12), grass_tufts(9, 10, 20, 720, 560, 60)]
    return ''.join(scene), g


# 5 和真 帮邻居搬家: a big box in his arms in front of the neighbour's door
def card5():
    g, bg = sky('s', '#cfe8fb', '#f6fbff')
    house = G(rect(60, 170, 480, 420, '#fff3e0'), path('M40 180 L300 60 L560 180 Z', fill='#e9a8a0'),
              rect(230, 330, 140, 260, '#c98a6e', rx=6), rect(242, 342, 116, 238, '#d9a07e', rx=4),
              circle(346, 460, 6, '#f5d77a'), window(100, 260, 90, 90, curtain='#f7c6d9'),
              window(410, 260, 90, 90, curtain='#f7c6d9'), rect(220, 586, 160, 14, '#cfc9c0'))
    pots = G(path('M0 0 L40 0 L34 40 L6 40 Z', fill='#e39a78'), bush(20, -10, 0.8), transform=T(460, 550))
    boxes = G(box_(110, 80), G(box_(90, 70, '#d9ac7c'), transform=T(14, -70)), transform=T(40, 520))
    big = G(box_(120, 90, '#e9c290'), transform=T(-60, -45))
    boy = person(5, eyes='happy', mouth='grin', blush=1.2, legs='walk',
                 arms=([(26, 70), (16, 86), (24, 100)], [(64, 70), (74, 86), (66, 100)]),
                 front=G(big, transform=T(45, 98, 0.42)),
                 head_extra=path('M70 26 q4 6 0 9 q-4 -3 0 -9 Z', fill='#a9d6f0'))
    scene = [bg, cloud(470, 100, 0.9), house, rect(0, 600, 600, 200, '#e6ddd0'),
             path('M0 640 L600 640', stroke='#d8cfc0', stroke_width=3), boxes, pots,
             hero(at(boy, 330, 760, 3.8)), sparkle(190, 330, 14), sparkle(520, 420, 9)]
    return ''.join(scene), g


# 6 凑 随身的写生本: sketching the footbridge by the river
def card6():
    g, bg = sky('s', '#dcecfa', '#f4f8fd')
    river = path('M0 420 Q300 400 600 430 L600 520 Q300 500 0 520 Z', fill='#a9d6f0') + \
        path('M60 450 q20 -6 40 0 M300 470 q20 -6 40 0 M460 448 q20 -6 40 0', stroke='#ffffff', stroke_width=3,
             stroke_linecap='round', opacity=0.8)
    bridge = path('M120 420 Q300 300 480 420', stroke='#e39a78', stroke_width=14) + \
        ''.join(path(f'M{x} {420 - (1 - ((x - 300) / 180) ** 2) * 120 + 4} L{x} {430}', stroke='#e39a78', stroke_width=5)
                for x in range(150, 460, 40)) + \
        path('M120 390 Q300 270 480 390', stroke='#f0b598', stroke_width=5)
    drawing = path('M-20 26 Q0 10 20 26', stroke='#8a8496', stroke_width=1.6) + \
        path('M-24 30 L24 30', stroke='#a9d6f0', stroke_width=2) + circle(14, 10, 4, 'none', stroke='#8a8496', stroke_width=1.2)
    book = G(sketchbook(60, 44, '#6f9ed6', drawing=G(drawing, transform=T(0, 4))), transform=T(0, 0, 1, -8))
    boy = person(6, legs='cross', eyes='down', mouth='smile', blush=0.9, look=-1,
                 arms=([(26, 70), (22, 94), (34, 104)], [(64, 70), (70, 88), (56, 94)]),
                 hands_front=G(book, transform=T(42, 96, 0.5)),
                 front=G(pencil(0.45, 30), transform=T(57, 94)))
    scene = [bg, cloud(120, 110, 0.9), cloud(450, 160, 0.7), city(410, seed=5, colors=('#dfe3f2', '#e8e6f4', '#d6dcef'),
                                                                  height=(40, 110), lit=0.2),
             rect(0, 400, 600, 40, '#c9eab8'), river, bridge, rect(0, 510, 600, 290, '#c9eab8'),
             path('M0 520 Q300 500 600 520', stroke='#b8e0a4', stroke_width=10),
             tree(520, 520, 1.3), grass_tufts(6, 20, 20, 560, 560, 220, '#a9d89a'),
             flowers(7, 12, 30, 600, 540, 170), hero(at(boy, 290, 740, 3.9))]
    return ''.join(scene), g


# 7 阳太 秋千上: high on the swing, laughing
def card7():
    g, bg = sky('s', '#bfe3fb', '#f4fbff')
    frame_ = path('M90 770 L150 120 L450 120 L510 770', stroke='#ef9a6f', stroke_width=16, stroke_linejoin='round') + \
        rect(130, 108, 340, 22, '#e8876a', rx=10)
    rope_l, rope_r = (250, 130), (350, 130)
    seat_y = 560
    swing = G(path(f'M{rope_l[0]} {rope_l[1]} L230 {seat_y} M{rope_r[0]} {rope_r[1]} L370 {seat_y}',
                   stroke='#c9a27e', stroke_width=5),
              rect(214, seat_y - 6, 172, 18, '#f5d77a', rx=8))
    boy = person(1, legs=[[(36, 106), (28, 132)], [(54, 106), (64, 128)]], eyes='happy',
                 mouth='grin', blush=1.3, tilt=4, shadow=False,
                 arms=([(26, 70), (14, 64), (23, 52)], [(64, 70), (76, 64), (67, 52)]))
    wind = path('M60 300 q30 -10 60 0 M40 340 q40 -12 80 0 M500 360 q30 -10 60 0', stroke='#ffffff', stroke_width=4,
                stroke_linecap='round', opacity=0.8)
    scene = [bg, cloud(100, 130, 1.1), cloud(500, 230, 0.8), hills(600),
             tree(560, 640, 1.2), bush(40, 650, 1.3), rect(0, 680, 600, 120, '#f3e2c2'),
             ellipse(300, 740, 110, 14, '#000000', opacity=0.08), frame_,
             hero(G(swing, at(boy, 300, 696, 3.4), transform='rotate(-10 300 130)')),
             wind, heart(470, 300, 1.6, op=0.7), sparkle(150, 420, 12)]
    return ''.join(scene), g


# 8 雪斗 扇舞练习: practice in the studio, the fan held high
def card8():
    g, bg = sky('s', '#f4ecdf', '#efe3cf')
    mirror = rect(40, 90, 520, 360, '#e4eef6', stroke='#c9a27e', stroke_width=8) + \
        path('M120 110 L60 300 M220 110 L130 380 M480 130 L430 300', stroke='#ffffff', stroke_width=14, opacity=0.6) + \
        path('M300 90 L300 450', stroke='#c9a27e', stroke_width=6)
    barre = rect(20, 470, 560, 10, '#b98a66', rx=5)
    floor = rect(0, 520, 600, 280, '#e0b488') + ''.join(path(f'M{x} 520 L{x * 1.6 - 180} 800', stroke='#cfa274', stroke_width=3)
                                                        for x in range(0, 660, 60)) + \
        path('M0 600 Q300 590 600 600', stroke='#f0d2ae', stroke_width=30, opacity=0.4)
    f = fan(0.62, -30)
    boy = person(2, outfit='kimono', eyes='dot', mouth='flat', brows='firm', blush=0.7, tilt=-6, look=-2,
                 arms=([(26, 70), (18, 56), (18, 34)], [(64, 70), (76, 84), (86, 82)]),
                 front=G(f, transform=T(16, 28)),
                 head_extra=path('M70 24 q4 6 0 9 q-4 -3 0 -9 Z', fill='#a9d6f0'))
    towel = G(path('M0 0 L80 0 L76 30 L4 30 Z', fill='#ffffff'), path('M0 10 L80 10', stroke='#8cc8ee', stroke_width=3),
              transform=T(460, 455))
    scene = [bg, mirror, barre, floor, towel,
             ellipse(300, 760, 120, 12, '#000000', opacity=0.08), hero(at(boy, 300, 750, 4.0)),
             path('M140 250 q-30 60 10 120', stroke='#ffffff', stroke_width=4, stroke_linecap='round', opacity=0.7),
             sparkle(120, 230, 12), sparkle(470, 200, 8)]
    return ''.join(scene), g


# 9 琉生 卷发的早晨: bed hair, a yawn and a hairbrush in front of the mirror
def card9():
    g, bg = sky('s', '#fff3e6', '#fde8ef')
    wallpaper = ''.join(circle(x, y, 4, '#fbd3e0', opacity=0.6) for x in range(30, 600, 60) for y in range(40, 520, 60))
    mirror = G(ellipse(0, 0, 120, 160, '#f5c84a'), ellipse(0, 0, 108, 148, '#e4f1fb'),
               path('M-70 -80 L-20 -130 M-80 -20 L10 -120', stroke='#ffffff', stroke_width=12, stroke_linecap='round',
                    opacity=0.7), transform=T(420, 290))
    reflection = G(''.join(circle(x * 1.6, y * 1.6, r * 1.6, '#f2d37a', opacity=0.55) for x, y, r in CURLS),
                   circle(72, 60, 30, '#fde2cf', opacity=0.5), transform=T(348, 240))
    dresser = rect(300, 470, 260, 110, '#f7c6d9', rx=10) + rect(316, 490, 228, 30, '#fbd9e5', rx=6) + \
        rect(316, 530, 228, 30, '#fbd9e5', rx=6) + circle(430, 505, 4, '#e2576f') + circle(430, 545, 4, '#e2576f')
    brush_ = G(rect(-3, -4, 6, 26, '#f29bb8', rx=3), ellipse(0, -16, 10, 14, '#f29bb8'), ellipse(0, -16, 7, 11, '#fbd3e0'),
               ''.join(circle(x, y, 1, '#ffffff') for x in (-3, 0, 3) for y in (-24, -19, -14, -9)),
               transform=T(0, 0, 1, 10))
    boy = person(3, outfit='pajamas', eyes='closed', mouth='yawn', blush=1.0, bed_hair=True, tilt=-6,
                 arms=([(26, 70), (14, 60), (20, 40)], [(64, 70), (72, 90), (64, 100)]),
                 legs='stand', front=G(brush_, transform=T(20, 38, 0.9, -20)),
                 head_extra=sparkle(74, 14, 3, '#ffffff'))
    scene = [bg, wallpaper, window(50, 110, 170, 200, sky='#fff6d6', curtain='#f5d77a',
                                   inner=sun(100, 170, 26, '#ffe08a', '#fff6c8')),
             mirror, reflection, rect(0, 580, 600, 220, '#f0d8c0'), dresser,
             ellipse(260, 700, 200, 50, '#fbd3e0'), hero(at(boy, 240, 736, 3.6)),
             path('M120 560 q-10 -20 4 -30', stroke='#ffffff', stroke_width=3, opacity=0.8)]
    return ''.join(scene), g


# 10 隼人 球场边: at the side of the court after practice, the ball under his arm, towel round his neck
def card10():
    g, bg = sky('s', '#bfe3fb', '#f4fbff')
    fence = ''.join(path(f'M{x} 250 L{x} 470', stroke='#a9b4c0', stroke_width=4) for x in range(0, 620, 60)) + \
        G(''.join(path(f'M{x} 250 L{x + 220} 470 M{x + 220} 250 L{x} 470', stroke='#c3ccd6', stroke_width=1.6)
                  for x in range(-220, 620, 30)), opacity=0.8) + rect(0, 246, 600, 8, '#a9b4c0')
    towel = path('M30 64 Q45 76 60 64 L62 84 L54 86 L54 72 Q45 78 36 72 L36 86 L28 84 Z', fill='#ffffff')
    b = G(basketball(14), transform=T(76, 94))
    boy = person(4, eyes='happy', mouth='big', blush=1.0, outfit='bball',
                 arms=([(26, 70), (16, 92), (22, 100)], [(64, 70), (74, 86), (78, 96)]),
                 front=towel + b, head_extra=path('M22 30 q-4 6 0 9 q4 -3 0 -9 Z', fill='#a9d6f0'))
    bottle = G(rect(-10, -40, 20, 44, '#a9d6f0', rx=6), rect(-6, -48, 12, 10, '#5dbb8a', rx=2), transform=T(120, 690))
    bag = G(rect(-60, -36, 120, 56, '#3d7f5f', rx=22), rect(-60, -12, 120, 10, '#ffffff', opacity=0.7),
            path('M-30 -36 Q0 -70 30 -36', stroke='#2f5f47', stroke_width=7), transform=T(500, 720, 0.9))
    scene = [bg, cloud(140, 120, 1.0), cloud(460, 90, 0.8), tree(60, 300, 1.2), tree(560, 290, 1.0), fence,
             court(470), hoop(470, 330, 1.0), MID, bottle, bag,
             hero(at(boy, 250, 770, 4.2)), sparkle(330, 200, 12), sparkle(120, 250, 8)]
    return ''.join(scene), g


# 11 和真 小店员的围裙: in the little restaurant's apron, carrying the day's special
def card11():
    g, bg = sky('s', '#fff3e0', '#fde9d2')
    wall = rect(0, 0, 600, 800, '#fff3e0') + rect(0, 0, 600, 70, '#c98a6e') + \
        ''.join(rect(x, 0, 40, 70, '#d9a07e') for x in range(0, 600, 80))
    boards = ''.join(G(rect(0, 0, 90, 60, '#fffdf6', rx=6, stroke='#c9a27e', stroke_width=3),
                       path('M14 18 L60 18 M14 32 L74 32 M14 46 L50 46', stroke='#d9cdb8', stroke_width=4,
                            stroke_linecap='round'), transform=T(x, 110)) for x in (40, 150, 410))
    lamp = ''.join(path(f'M{x} 70 L{x} 150', stroke='#8a6f7f', stroke_width=2) +
                   path(f'M{x - 30} 180 Q{x} 130 {x + 30} 180 Z', fill='#f5d77a') +
                   circle(x, 184, 30, '#fff3b0', opacity=0.35) for x in (150, 450))
    counter = rect(0, 520, 600, 280, '#d9a07e') + rect(0, 500, 600, 30, '#c98a6e') + \
        ''.join(rect(x, 560, 90, 200, '#c98a6e', rx=6, opacity=0.4) for x in range(30, 600, 120))
    shelf = rect(280, 250, 290, 12, '#c98a6e') + ''.join(
        G(rect(0, 0, 30, 50, c, rx=8), rect(8, -10, 14, 12, darker(c, 0.8), rx=2), transform=T(x, 200))
        for x, c in [(300, '#f28c8c'), (350, '#f5d77a'), (400, '#9fd8a8'), (450, '#f0a868'), (500, '#8cc8ee')])
    omu = path('M-28 -2 Q-30 -22 0 -24 Q30 -22 28 -2 Z', fill='#fde18a') + \
        path('M-14 -14 q7 -6 14 0 q7 6 14 0', stroke='#e2576f', stroke_width=3.5, stroke_linecap='round')
    tray = G(ellipse(0, 0, 56, 12, '#c9a27e'), plate(0.85, omu), transform=T(0, 0))
    boy = person(5, outfit='apron5', eyes='happy', mouth='grin', blush=1.2,
                 arms=([(26, 70), (16, 88), (22, 96)], [(64, 70), (78, 80), (82, 66)]),
                 front=G(tray, transform=T(84, 64, 0.42)),
                 hat=path('M24 22 Q24 8 45 8 Q66 8 66 22 Q45 16 24 22 Z', fill='#f0a868') +
                 path('M62 16 l10 -6 l-2 10 Z', fill='#f0a868'))
    scene = [wall, boards, lamp, shelf, counter, hero(at(boy, 300, 800, 4.4)),
             G(steam(0, 0, 1.2), transform=T(470, 380)), sparkle(120, 300, 12)]
    return ''.join(scene), g


# 12 凑 搬家纸箱: the boxes of yet another move, and the new view from the window
def card12():
    g, bg = sky('s', '#eef0f8', '#e6e2f2')
    win = window(330, 110, 200, 200, sky='#dcecfa', curtain=None,
                 inner=city(300, seed=8, colors=('#cfd6ee', '#dfe3f2', '#c3cbe6'), height=(50, 150), lit=0.3))
    room = rect(0, 0, 600, 560, '#eef0f8') + win + rect(0, 560, 600, 240, '#d8cfc0') + \
        ''.join(path(f'M0 {y} L600 {y}', stroke='#cabfae', stroke_width=2) for y in (610, 670, 740)) + \
        rect(0, 552, 600, 12, '#ffffff')
    boxes = G(box_(150, 110), G(box_(120, 90, '#d9ac7c'), transform=T(20, -90)), transform=T(30, 500)) + \
        G(box_(130, 100, '#e9c290'), transform=T(440, 560)) + G(box_(90, 70, '#d9ac7c', flap=False), transform=T(470, 490))
    opened = G(box_(140, 90, '#e3b98a'), path('M0 0 L-20 -30 L40 -20 Z M140 0 L160 -30 L100 -20 Z', fill='#f0cfa0'),
               G(book_closed(26, 44, '#9fd8a8'), transform=T(30, -30, 1, -10)),
               G(book_closed(26, 44, '#f29bb8'), transform=T(60, -34)),
               G(sketchbook(50, 36, '#6f9ed6'), transform=T(110, -22, 1, 14)), transform=T(0, 0))
    boy = person(6, legs='cross', eyes='down', mouth='smile', blush=0.8, look=2,
                 arms=([(26, 70), (26, 96), (40, 104)], [(64, 70), (66, 96), (52, 104)]),
                 hands_front=G(book_closed(26, 34, '#f5d77a'), transform=T(33, 86)))
    scene = [room, boxes, G(opened, transform=T(360, 720)),
             hero(at(boy, 230, 740, 3.9)), path('M560 450 q10 -20 0 -40', stroke='#ffffff', stroke_width=3, opacity=0.6),
             G(bush(0, 0, 0.9), path('M-20 10 L40 10 L34 50 L-14 50 Z', fill='#e39a78'), transform=T(60, 700, 0.9))]
    return ''.join(scene), g


# 13 阳太 偷吃章鱼烧: caught with a hot takoyaki on his pick
def card13():
    g, bg = sky('s', '#ffe3c4', '#fff3e0')
    stall = G(rect(0, 330, 600, 470, '#f3e2c2'),
              rect(30, 400, 540, 200, '#fff7ef', rx=12, stroke='#c9a27e', stroke_width=4),
              rect(60, 420, 480, 120, '#5a5468', rx=10),
              ''.join(circle(x, y, 18, '#3e3a48') + circle(x, y - 3, 15, '#d9a060')
                      for x in range(110, 520, 60) for y in (455, 505)),
              path('M20 130 L580 130 L550 60 L50 60 Z', fill='#ef6f6f'),
              path('M20 130 ' + ' '.join('q20 24 40 0' for _ in range(14)), fill='#ffffff'),
              path('M40 130 L40 400 M560 130 L560 400', stroke='#c9a27e', stroke_width=8))
    lanterns = ''.join(G(lantern(0.8, '#f28c8c', glow=False), transform=T(x, 200)) for x in (120, 480))
    pick = G(circle(0, 0, 12, '#d9a060'), path('M-8 -3 q4 -4 8 0 q4 -4 8 0', stroke='#6b4b3e', stroke_width=2.2),
             circle(-2, -6, 2, '#9fd8a8'), path('M2 8 L14 40', stroke='#e6c79a', stroke_width=2.5, stroke_linecap='round'))
    boy = person(1, eyes='dot', mouth='chew', blush=1.4, look=-4, brows='up',
                 arms=([(26, 70), (14, 92), (22, 100)], [(64, 70), (78, 78), (66, 62)]),
                 front=G(pick, transform=T(60, 52, 0.5, -10)),
                 head_extra=path('M22 30 q-4 6 0 9 q4 -3 0 -9 Z', fill='#a9d6f0'),
                 hands_front=G(takoyaki(0.5), transform=T(22, 98)))
    scene = [bg, cloud(460, 260, 0.6), stall, lanterns, hero(at(boy, 300, 800, 4.8)), sparkle(500, 300, 10)]
    return ''.join(scene), g


# 14 雪斗 庭院的石灯: dusk in the family garden, beside the stone lantern
def card14():
    g, bg = sky('s', '#f8d6c4', '#f6e8dc')
    wall = rect(0, 300, 600, 120, '#e8ded0') + rect(0, 290, 600, 16, '#6a6478') + \
        path('M-10 296 L610 296', stroke='#8a8496', stroke_width=4)
    maple = G(path('M0 0 Q-10 -120 30 -220 M10 -120 Q60 -150 100 -150', stroke='#8a5a3a', stroke_width=12,
                   stroke_linecap='round'),
              ''.join(circle(x, y, r, c) for x, y, r, c in [(30, -240, 60, '#f28c6c'), (-30, -210, 44, '#f5a87a'),
                                                           (90, -190, 50, '#ef7f6a'), (110, -150, 36, '#f5a87a'),
                                                           (-10, -270, 36, '#ef7f6a')]),
              transform=T(90, 430))
    pond = ellipse(430, 640, 170, 50, '#a9d6f0') + ellipse(400, 630, 80, 14, '#ffffff', opacity=0.4) + \
        ellipse(520, 650, 16, 8, '#9fd8a8') + ellipse(340, 656, 12, 6, '#9fd8a8')
    stones = ''.join(ellipse(x, y, rx, ry, '#cfc9c0') for x, y, rx, ry in [(120, 740, 50, 16), (230, 700, 46, 14),
                                                                          (80, 660, 36, 12)])
    boy = person(2, outfit='kimono', eyes='down', mouth='small', brows='worry', blush=0.9, look=-3,
                 arms=([(26, 70), (22, 90), (34, 100)], [(64, 70), (68, 90), (56, 100)]))
    moss = rect(0, 420, 600, 380, '#b8d8a0') + path('M0 420 Q300 400 600 420', stroke='#a8c890', stroke_width=10)
    scene = [bg, moon(490, 120, 26, '#fff6d6', '#f6e0d2'), wall, maple, moss, pond, stones,
             G(stone_lantern(2.4), transform=T(470, 430)),
             hero(at(boy, 250, 690, 3.7)), ''.join(G(path('M0 -8 L3 0 L10 1 L4 5 L6 12 L0 8 L-6 12 L-4 5 L-10 1 L-3 0 Z',
                                                    fill=c), transform=T(x, y, 1, r))
                                             for x, y, r, c in [(330, 380, 20, '#ef7f6a'), (200, 520, -10, '#f5a87a'),
                                                                (400, 720, 40, '#ef7f6a'), (560, 560, 0, '#f28c6c')])]
    return ''.join(scene), g


# 15 琉生 红茶时间: afternoon tea, the little finger raised
def card15():
    g, bg = sky('s', '#fdf0f4', '#fbe3ec')
    stripes = ''.join(rect(x, 0, 30, 520, '#f9dbe6') for x in range(0, 600, 60))
    table = G(ellipse(300, 0, 260, 40, '#ffffff'), path('M40 0 L40 140 Q300 180 560 140 L560 0 Z', fill='#ffffff'),
              path('M40 30 ' + ' '.join('q26 30 52 0' for _ in range(10)), fill='#fbd3e0'),
              transform=T(0, 600))
    stand = G(path('M0 -150 L0 40', stroke='#f5c84a', stroke_width=4), ellipse(0, 40, 60, 10, '#ffffff', stroke='#f2b8cc',
                                                                              stroke_width=2),
              ellipse(0, -40, 46, 8, '#ffffff', stroke='#f2b8cc', stroke_width=2),
              ''.join(G(rect(-12, -14, 24, 16, c, rx=4), rect(-12, -18, 24, 6, '#ffffff', rx=3), circle(0, -20, 4, '#ef6f6f'),
                        transform=T(x, y)) for x, y, c in [(-30, 32, '#f7c6d9'), (0, 30, '#fde18a'), (30, 32, '#b8e6bd'),
                                                           (-16, -48, '#f7c6d9'), (16, -48, '#f5d77a')]),
              circle(0, -154, 6, '#f5c84a'), transform=T(470, 570))
    cup = G(teacup(1.0), transform=T(0, 0))
    boy = person(3, outfit='suit3', eyes='closed', mouth='smile', blush=1.0, tilt=-4, legs='none',
                 arms=([(26, 70), (20, 92), (32, 94)], [(64, 70), (74, 78), (60, 66)]),
                 front=G(cup, transform=T(58, 62, 0.32)) + path('M64 70 q6 -3 8 -8', stroke=SKIN, stroke_width=2.4,
                                                                 stroke_linecap='round'),
                 hands_front=G(ellipse(0, 0, 12, 3, '#ffffff', stroke='#f2b8cc', stroke_width=0.8), transform=T(32, 96)))
    scene = [bg, stripes, rect(0, 510, 600, 10, '#f2b8cc'),
             window(60, 130, 150, 200, sky='#dcecfa', curtain='#f7a8c4', inner=tree(135, 330, 0.9)),
             G(steam(0, 0, 0.9, '#ffffff'), transform=T(340, 400)),
             hero(at(boy, 270, 800, 4.4)), table, stand, G(teapot(1.3), transform=T(130, 590))]
    return ''.join(scene), g


# 16 隼人 给弟弟的晚饭: supper for his little brother, straight from the pan
def card16():
    g, bg = sky('s', '#fff1e0', '#fde7d0')
    kitchen = rect(0, 0, 600, 800, '#fff1e0') + \
        ''.join(rect(x, y, 38, 38, '#ffffff', stroke='#f0dcc4', stroke_width=2) for x in range(300, 600, 40)
                for y in range(180, 420, 40)) + \
        window(60, 110, 160, 150, sky='#f8c7a8', curtain='#9fd8a8', inner=sun(140, 230, 30, '#fbb07a', '#fcd0b0')) + \
        rect(280, 420, 320, 380, '#e3c39a') + rect(270, 410, 340, 24, '#f3f0ea') + \
        rect(330, 460, 220, 140, '#d9b48a', rx=8) + rect(340, 396, 90, 14, '#5a5468', rx=4) + \
        path('M360 140 L380 100 L520 100 L540 140 Z', fill='#d8d2e0')
    table = rect(0, 600, 300, 30, '#d9a07e', rx=8) + rect(30, 630, 18, 170, '#c98a6e') + rect(250, 630, 18, 170, '#c98a6e')
    bro = person('bro', eyes='big', mouth='grin', blush=1.2, legs='none',
                 arms=([(26, 70), (18, 84), (20, 70)], [(64, 70), (72, 84), (70, 70)]),
                 front=G(path('M0 0 L0 -22', stroke='#d8d2e0', stroke_width=3, stroke_linecap='round'),
                         ellipse(0, -24, 4, 5, '#d8d2e0'), transform=T(20, 70)))
    pan = frying_pan(1, 0, G(path('M-20 -4 Q0 -16 20 -4 Q0 4 -20 -4 Z', fill='#f0a868'),
                           circle(-6, -6, 4, '#ef6f6f'), circle(8, -5, 4, '#9fd8a8')))
    boy = person(4, outfit='apron4', eyes='happy', mouth='smile', blush=1.0, look=-3,
                 arms=([(26, 70), (12, 86), (4, 94)], [(64, 70), (70, 92), (60, 98)]),
                 front=G(pan, transform=T(-44, 98, 0.45)))
    dish = plate(1.2, path('M-26 -4 Q0 -20 26 -4 Q0 6 -26 -4 Z', fill='#f0a868') + circle(-8, -8, 5, '#ef6f6f') +
                 circle(10, -8, 5, '#9fd8a8'))
    scene = [kitchen, MID, at(bro, 130, 760, 2.5),
             table, G(dish, transform=T(110, 600)), G(steam(0, 0, 0.9), transform=T(200, 560)),
             hero(at(boy, 430, 790, 3.9)), G(steam(0, 0, 0.8), transform=T(300, 430)),
             heart(200, 420, 1.5, op=0.7)]
    return ''.join(scene), g


# 17 和真 孩子们的老师: paper cranes with the neighbour's children
def card17():
    g, bg = sky('s', '#cfe8fb', '#f6fbff')
    crane = lambda c: G(path('M0 0 L-22 -4 L-6 -10 L0 -26 L6 -10 L22 -4 Z', fill=c),
                        path('M-6 -10 L-14 -22 L-4 -14 Z', fill=darker(c, 0.9)), path('M0 0 L-4 8 L4 8 Z', fill=darker(c, 0.85)))
    kidg = person('kidg', eyes='big', mouth='open', blush=1.2, legs='sit',
                  arms=([(26, 70), (22, 88), (36, 92)], [(64, 70), (68, 88), (54, 92)]),
                  front=G(crane('#f7a8c4'), transform=T(45, 92, 0.7)))
    kidb = person('kidb', eyes='happy', mouth='grin', blush=1.2, legs='sit', hat='cap',
                  arms=([(26, 70), (14, 56), (10, 40)], [(64, 70), (70, 88), (56, 94)]),
                  front=G(crane('#8cc8ee'), transform=T(10, 36, 0.7, -20)))
    boy = person(5, legs='cross', eyes='happy', mouth='big', blush=1.0,
                 arms=([(26, 70), (18, 90), (32, 94)], [(64, 70), (72, 90), (58, 94)]),
                 hands_front=G(crane('#f5d77a'), transform=T(45, 96, 0.9)))
    mat = path('M20 640 L580 640 L600 780 L0 780 Z', fill='#ffffff') + \
        ''.join(path(f'M{x} 640 L{x * 1.07 - 20} 780', stroke='#f7a8c4', stroke_width=10, opacity=0.5)
                for x in range(40, 600, 60))
    fly = ''.join(G(crane(c), transform=T(x, y, 0.9, r)) for x, y, c, r in [(120, 220, '#b9a6ea', -10),
                                                                          (480, 180, '#9fd8a8', 12),
                                                                          (300, 140, '#f29bb8', 0)])
    scene = [bg, cloud(110, 110, 0.9), cloud(490, 260, 0.7), hills(520), tree(70, 560, 1.4), tree(540, 540, 1.1),
             rect(0, 600, 600, 200, '#c9eab8'), mat, fly,
             hero(at(boy, 300, 720, 3.3), at(kidg, 110, 770, 2.5), at(kidb, 490, 770, 2.5))]
    return ''.join(scene), g


# 18 凑 窗边的书: reading on the window seat as the evening turns blue
def card18():
    g, bg = sky('s', '#b9c4ea', '#e6e2f2')
    night = lin_grad('nt', [(0, '#6f7ab8'), (1, '#c8b8e8')])
    win = G(rect(110, 90, 380, 400, 'url(#nt)'),
            city(490, seed=11, colors=('#5a6098', '#6a70a8', '#7a80b8'), height=(60, 180), lit=0.6, win='#ffe9a8'),
            moon(400, 170, 24, '#fff3c0', '#8890c8'), stars([(180, 140, 5), (260, 200, 2), (330, 130, 3), (220, 250, 2)]))
    frame_ = rect(100, 80, 400, 420, 'none', stroke='#ffffff', stroke_width=16, rx=10) + \
        path('M300 80 L300 500', stroke='#ffffff', stroke_width=10)
    room = rect(0, 0, 600, 800, '#e6e2f2') + G(win, clip_path='url(#wc)') + frame_ + \
        path('M60 60 L200 60 Q170 300 170 520 L60 520 Z', fill='#b9a6ea') + \
        path('M540 60 L400 60 Q430 300 430 520 L540 520 Z', fill='#b9a6ea') + rect(40, 50, 520, 14, '#c9a27e', rx=6) + \
        rect(60, 500, 480, 50, '#fff7ef', rx=10) + rect(40, 550, 520, 250, '#c9b8e0')
    lamp = G(path('M0 0 L0 -120', stroke='#8a8496', stroke_width=4), path('M-36 -110 L36 -110 L24 -160 L-24 -160 Z',
                                                                       fill='#f5d77a'),
             circle(0, -120, 60, '#fff3b0', opacity=0.25), ellipse(0, 0, 26, 6, '#8a8496'), transform=T(510, 500))
    book = G(book_open(70, 44, cover='#f29bb8'), transform=T(0, 0, 1, 6))
    boy = person(6, legs='sit', eyes='down', mouth='smile', blush=0.8, tilt=8, look=-2,
                 arms=([(26, 70), (22, 94), (32, 100)], [(64, 70), (70, 94), (58, 100)]),
                 hands_front=G(book, transform=T(45, 92, 0.46)))
    cup = G(teacup(0.9, trim='#b9a6ea', tea='#c98a6e'), transform=T(150, 494))
    scene = [room, lamp, cup, G(steam(0, 0, 0.6), transform=T(150, 470)), hero(at(boy, 320, 640, 3.7)),
             G(book_closed(30, 40, '#8cc8ee'), transform=T(420, 470, 1, 90))]
    defs = g + night + '<clipPath id="wc"><rect x="100" y="80" width="400" height="420" rx="10"/></clipPath>'
    return ''.join(scene), defs


# 19 阳太 骑车追风: racing the wind downhill on his bicycle
def card19():
    g, bg = sky('s', '#bfe3fb', '#f4fbff')
    road = path('M0 560 Q300 480 600 420 L600 800 L0 800 Z', fill='#c9eab8') + \
        path('M0 650 Q300 560 600 500 L600 560 Q300 620 0 720 Z', fill='#e6ddd0') + \
        path('M0 685 Q300 590 600 530', stroke='#ffffff', stroke_width=4, stroke_dasharray='30 24')
    bike = G(bicycle(1.9), transform=T(290, 620, 1, -12))
    boy = person(1, legs=[[(38, 104), (54, 118), (50, 132)], [(52, 104), (64, 112), (58, 126)]], eyes='happy',
                 mouth='grin', blush=1.3, shadow=False, look=4, tilt=6,
                 arms=([(26, 70), (54, 90), (82, 96)], [(64, 70), (82, 95)]))
    wind = path('M40 300 q60 -20 120 0 M20 360 q60 -16 110 0 M40 440 q50 -12 90 0 M440 260 q40 -10 80 0 '
                'M60 600 l70 -14 M40 640 l80 -16',
                stroke='#ffffff', stroke_width=5, stroke_linecap='round', opacity=0.85)
    leaves = ''.join(ellipse(x, y, 10, 5, c, transform=f'rotate({r} {x} {y})') for x, y, r, c in
                     [(80, 250, 30, '#9fd8a8'), (140, 400, -20, '#b8e6bd'), (520, 330, 40, '#9fd8a8'),
                      (60, 500, 10, '#f5d77a')])
    scene = [bg, cloud(130, 110, 1.0), cloud(470, 170, 0.8), hills(460, '#cfeec9', '#b8e6bd'),
             tree(520, 440, 1.0), tree(80, 520, 1.2), road, ellipse(290, 680, 170, 14, '#000000', opacity=0.1),
             hero(bike, G(at(boy, -23, -99 + 120, 3.0), transform=T(290, 620, 1, -12))), wind, leaves]
    return ''.join(scene), g


# 20 雪斗 雨中的伞: under a paper umbrella in the June rain, hydrangeas by the path
def card20():
    g, bg = sky('s', '#b8c4da', '#dfe6f0')
    hyd = lambda x, y, s, c: G(''.join(circle(dx, dy, 14, c) + circle(dx, dy, 5, lighter(c, 0.4))
                                       for dx, dy in [(-16, 0), (16, 0), (0, -14), (0, 14), (0, 0), (-10, -10),
                                                      (10, 10)]),
                               transform=T(x, y, s))
    leaves = ''.join(ellipse(x, y, 36, 16, '#8fbf9a', transform=f'rotate({r} {x} {y})')
                     for x, y, r in [(60, 640, -20), (140, 660, 20), (470, 650, -30), (550, 630, 20)])
    path_ = path('M160 800 Q260 600 300 500 L340 500 Q400 600 470 800 Z', fill='#d8d2e0') + \
        ''.join(ellipse(x, y, 30, 8, '#cfc9d8') for x, y in [(310, 540), (300, 610), (330, 690), (300, 760)])
    puddle = ellipse(380, 720, 60, 12, '#c8d8ee') + ellipse(380, 720, 30, 5, '#ffffff', opacity=0.5)
    brolly = umbrella(2.8, 0, cloth='#e2576f', wagasa=True)
    boy = person(2, outfit='kimono', eyes='dot', mouth='smile', blush=1.0, look=-2, tilt=-4,
                 arms=([(26, 70), (40, 88), (58, 86)], [(64, 70), (70, 90), (62, 92)]))
    scene = [bg, rect(0, 380, 600, 420, '#bcd0c0'), tree(80, 420, 1.3, '#9fc0b0', '#b0d0c0', '#a89888'),
             tree(520, 410, 1.1, '#9fc0b0', '#b0d0c0', '#a89888'),
             path_, leaves, hyd(80, 600, 1.4, '#b9a6ea'), hyd(150, 630, 1.2, '#8cc8ee'),
             hyd(500, 610, 1.4, '#8cc8ee'), hyd(560, 580, 1.1, '#f7a8c4'), puddle,
             hero(at(boy, 300, 760, 3.6)), G(brolly, transform='translate(356 548) rotate(15) translate(0 -252)'),
             rain(20, 20, 580, 760, 70, seed=4)]
    return ''.join(scene), g


# 21 琉生 高高的书架: on tiptoe on a stool, one book just out of reach
def card21():
    g, bg = sky('s', '#f7ecd8', '#efe0c8')
    shelves = bookshelf(60, 40, 480, 700, rows=7, seed=21)
    gap = rect(330, 140, 60, 86, '#e8d2b0')
    target = G(book_closed(34, 80, '#ef6f6f', band='#f5d77a'), transform=T(396, 146, 1, 12))
    stool = rect(200, 680, 140, 22, '#f29bb8', rx=8) + rect(214, 700, 16, 80, '#d98aa8') + rect(310, 700, 16, 80, '#d98aa8') + \
        rect(214, 740, 112, 10, '#d98aa8')
    boy = person(3, eyes='dot', mouth='o', brows='up', blush=1.0, look=3, shadow=False,
                 legs=[[(36, 106), (38, 136)], [(54, 106), (52, 136)]],
                 arms=([(26, 70), (22, 92), (28, 100)], [(64, 70), (78, 46), (84, 22)]),
                 head_extra=path('M74 30 q4 6 0 9 q-4 -3 0 -9 Z', fill='#a9d6f0'))
    scene = [bg, shelves, gap, target, rect(0, 740, 600, 60, '#d9b48a'), stool, hero(at(boy, 270, 676, 4.0)),
             path('M420 120 l10 -14 M440 136 l16 -6', stroke='#f5c84a', stroke_width=4, stroke_linecap='round'),
             G(book_closed(28, 44, '#8cc8ee'), transform=T(120, 760, 1, -90))]
    return ''.join(scene), g
