"""The R card scenes: fuller scenes, often with a second person or a busier place."""

from art import *  # noqa: F401,F403
from people import *  # noqa: F401,F403
from art import G, T, at, rect, circle, ellipse, path, line, poly, lin_grad, rad_grad
from people import person


def grad_sky(id_, stops):
    return lin_grad(id_, stops), rect(0, 0, 600, 800, f'url(#{id_})')


def birds(pts, c='#8a7a8a'):
    return ''.join(path(f'M{x - 8} {y} q4 -5 8 0 q4 -5 8 0', stroke=c, stroke_width=2, stroke_linecap='round')
                   for x, y in pts)


def palette(s=1.0):
    return G(path('M-30 -4 Q-34 -26 -6 -26 Q26 -26 30 -6 Q32 10 14 12 Q4 12 6 20 Q6 28 -10 26 Q-28 22 -30 -4 Z',
                  fill='#e8c9a4'),
             circle(10, 2, 5, '#e8c9a4', stroke='#c9a27e', stroke_width=1),
             circle(-18, -6, 5, '#ef6f6f'), circle(-6, -16, 5, '#f5d77a'), circle(10, -16, 5, '#8cc8ee'),
             circle(-18, 10, 5, '#9fd8a8'), circle(22, -8, 4.5, '#f7a8c4'), transform=T(0, 0, s))


# 1 隼人 清晨的长跑: the dawn run along the river bank
def card1():
    g, bg = grad_sky('s', [(0, '#c9b8e8'), (0.45, '#f9c6c0'), (1, '#fde8cf')])
    river = rect(0, 470, 600, 90, '#c8d8f0') + path('M0 500 L600 500 M0 530 L600 530', stroke='#e8eefa', stroke_width=3,
                                                     stroke_dasharray='40 30', opacity=0.8) + \
        rect(180, 480, 240, 8, '#fde8a8', opacity=0.7) + rect(230, 500, 140, 6, '#fde8a8', opacity=0.6)
    far = city(470, seed=31, colors=('#d8c0d8', '#e0c8dc', '#cdb4d0'), height=(40, 120), lit=0.15, win='#fff3d6')
    bridge = path('M0 410 L600 410', stroke='#b8a0c0', stroke_width=10) + \
        ''.join(path(f'M{x} 410 Q{x + 60} 360 {x + 120} 410', stroke='#b8a0c0', stroke_width=6) for x in range(0, 600, 120))
    bank = path('M0 560 Q300 540 600 560 L600 800 L0 800 Z', fill='#b8e0a4') + \
        path('M0 620 Q300 600 600 620 L600 700 Q300 680 0 700 Z', fill='#ecdcc0')
    mist = ''.join(rect(0, y, 600, 18, '#ffffff', opacity=0.35, rx=9) for y in (430, 455))
    boy = person(4, legs=[[(38, 104), (30, 118), (20, 126)], [(52, 104), (58, 122), (56, 138)]], eyes='closed',
                 mouth='smile', blush=1.2, tilt=-4,
                 arms=([(26, 70), (14, 84), (22, 96)], [(64, 70), (78, 64), (80, 50)]),
                 head_extra=path('M72 26 q4 6 0 9 q-4 -3 0 -9 Z', fill='#a9d6f0'))
    towel = path('M30 64 Q45 76 60 64 L62 80 L54 82 L54 72 Q45 78 36 72 L36 82 L28 80 Z', fill='#ffffff')
    boy = boy.replace('</g>', '</g>', 1)
    dog_walker = G(at(person('mate2', legs='walk', shadow=False, eyes='dot'), 0, 0, 0.9),
                   circle(30, -8, 10, '#f5d77a') + circle(22, -20, 6, '#f5d77a'), transform=T(90, 610))
    scene = [bg, sun(140, 330, 46, '#fde08a', '#fff0c0'), far, bridge, river, mist, bank,
             birds([(120, 160), (150, 140), (460, 200)]), dog_walker,
             hero(at(boy, 330, 790, 3.9)), grass_tufts(31, 14, 20, 720, 560, 70, '#a0d090'),
             path('M120 700 l-60 0 M140 740 l-80 0', stroke='#ffffff', stroke_width=4, stroke_linecap='round', opacity=0.7)]
    return ''.join(scene), g


# 2 和真 深夜的厨房: curry for his mother, cooked late under the kitchen lamp
def card2():
    g, bg = grad_sky('s', [(0, '#4a4a7a'), (1, '#6a6090')])
    defs = g + rad_grad('lamp', [(0, '#fff1c0', 0.9), (0.6, '#ffd9a0', 0.35), (1, '#ffd9a0', 0)])
    room = rect(0, 0, 600, 800, '#5a5680') + \
        window(390, 110, 160, 150, sky='#2e3060', frame='#8a86a8', curtain='#7a6f9a',
               inner=moon(500, 150, 20, '#fff3c0', '#2e3060') + stars([(420, 140, 2), (450, 220, 4), (520, 230, 2)]))
    clock = G(circle(0, 0, 30, '#fff7ef', stroke='#c9a27e', stroke_width=4), path('M0 0 L-4 -18 M0 0 L14 -8', stroke='#4a3848',
                                                                                 stroke_width=3, stroke_linecap='round'),
              circle(0, 0, 3, '#4a3848'), transform=T(120, 140))
    counter = rect(0, 540, 600, 260, '#a88a7a') + rect(0, 520, 600, 30, '#d8d0c8') + \
        rect(40, 580, 160, 160, '#98786a', rx=6) + rect(240, 580, 160, 160, '#98786a', rx=6)
    stove = rect(150, 500, 200, 26, '#4a4460', rx=6) + ellipse(250, 500, 46, 6, '#ef6f6f', opacity=0.7)
    curry = pot(1.1, '#ef8f6f', soup='#c9843a')
    ladle = path('M0 0 L30 -60', stroke='#c9a27e', stroke_width=5, stroke_linecap='round')
    boy = person(5, outfit='apron5', eyes='down', mouth='smile', blush=0.9, look=-3,
                 arms=([(26, 70), (18, 90), (28, 102)], [(64, 70), (62, 92), (48, 104)]))
    plate_ = G(plate(1.0, path('M-24 -4 Q0 -16 24 -4 Q0 6 -24 -4 Z', fill='#c9843a') +
                      path('M-20 -4 Q-8 -12 0 -4 Z', fill='#ffffff')),
               path('M-40 -4 Q0 -50 40 -4 Z', fill='#ffffff', opacity=0.55, stroke='#e8e4f0', stroke_width=2),
               circle(0, -30, 4, '#e8e4f0'), transform=T(480, 510))
    note = G(rect(-18, -12, 36, 26, '#fff7a8', rx=2), heart(0, -6, 0.9, '#ef6f6f', 0.9), transform=T(540, 530, 1, 8))
    scene = [room, clock, ellipse(250, 330, 260, 300, 'url(#lamp)'),
             path('M250 0 L250 120', stroke='#8a8496', stroke_width=3),
             path('M206 150 L294 150 L274 110 L226 110 Z', fill='#f5d77a'),
             counter, hero(at(boy, 250, 800, 4.4)), stove, G(curry, transform=T(250, 470)),
             G(ladle, transform=T(240, 480)), G(steam(0, 0, 1.3), transform=T(250, 420)), plate_, note]
    return ''.join(scene), defs


# 3 凑 画布上的你: painting her portrait by the studio window
def card3():
    g, bg = grad_sky('s', [(0, '#f4eefa'), (1, '#ece4f4')])
    portrait = G(rect(0, 0, 150, 170, '#fbe8ef'), circle(75, 90, 46, SKIN),
                 path('M128 70 Q150 100 140 160 L120 150 Q126 110 112 84 Z', fill='#a8674e'),
                 path('M29 92 Q26 40 75 40 Q124 40 121 92 Q114 64 96 58 Q84 74 56 66 Q40 72 29 92 Z', fill='#a8674e'),
                 circle(112, 54, 9, '#f29bb8'),
                 path('M56 96 Q62 90 68 96 M84 96 Q90 90 96 96', stroke=EYE, stroke_width=3, stroke_linecap='round'),
                 ellipse(52, 110, 8, 5, BLUSH, opacity=0.7), ellipse(100, 110, 8, 5, BLUSH, opacity=0.7),
                 path('M66 116 Q75 124 84 116', stroke=MOUTH, stroke_width=3, stroke_linecap='round'),
                 path('M30 170 Q75 130 120 170 Z', fill='#f29bb8'),
                 path('M10 20 q20 -10 30 6 M120 20 q10 -4 20 4', stroke='#b9a6ea', stroke_width=4, opacity=0.6,
                      stroke_linecap='round'),
                 heart(20, 140, 1.2, '#f7a8c4', 0.8))
    studio = rect(0, 0, 600, 800, '#f1ebf8') + \
        window(40, 80, 180, 240, sky='#dcecfa', curtain='#d8cfee', inner=cloud(130, 160, 0.6) + tree(90, 330, 0.9)) + \
        rect(0, 590, 600, 210, '#d8c8b8') + ''.join(path(f'M0 {y} L600 {y}', stroke='#c8b8a8', stroke_width=2)
                                                    for y in (640, 700, 760)) + rect(0, 582, 600, 10, '#ffffff')
    canvases = G(rect(0, 0, 90, 110, '#fffdf6', stroke='#e8dcc8', stroke_width=3), path('M10 80 Q45 40 80 80', fill='#b8e6bd'),
                 sun(60, 35, 12), transform=T(40, 470, 1, -6)) + \
        G(rect(0, 0, 80, 100, '#fffdf6', stroke='#e8dcc8', stroke_width=3), path('M10 70 L40 30 L70 70 Z', fill='#a9d6f0'),
          transform=T(120, 490, 1, 4))
    e = easel(400, 760, 1.25, canvas_w=150, canvas_h=170, picture=portrait)
    boy = person(6, outfit='smock', eyes='dot', mouth='smile', blush=1.4, look=-4,
                 arms=([(26, 70), (16, 88), (20, 100)], [(64, 70), (78, 60), (86, 44)]),
                 hands_front=G(palette(0.55), transform=T(18, 100)),
                 front=G(brush(0.6, 30, '#f29bb8'), transform=T(86, 46)))
    tubes = ''.join(G(rect(-5, -18, 10, 20, c, rx=3), rect(-3, -22, 6, 5, '#d8d2e0'), transform=T(x, 700, 1, r))
                    for x, c, r in [(80, '#ef6f6f', -70), (110, '#8cc8ee', 80), (140, '#f5d77a', -80)])
    scene = [studio, canvases, hero(at(boy, 190, 780, 3.8)), e, tubes,
             heart(330, 250, 1.4, op=0.7), heart(520, 200, 1.0, op=0.5), sparkle(300, 200, 10, '#ffffff')]
    return ''.join(scene), g


# 4 阳太 屋顶的约定: a pinky promise on the roof of the old mansion, the town far below
def card4():
    g, bg = grad_sky('s', [(0, '#a9d6f5'), (0.7, '#e4f3fc'), (1, '#fdf0e0')])
    town = city(520, seed=41, colors=('#cfe0f2', '#dfe8f6', '#c4d6ee'), height=(40, 150), lit=0.25, win='#ffffff') + \
        hills(430, '#cfeec9', '#c0e6c0')
    roof = path('M0 560 L600 520 L600 800 L0 800 Z', fill='#b98a7a') + \
        ''.join(path(f'M0 {y} L600 {y - 40}', stroke='#a87a6a', stroke_width=3) for y in (600, 650, 700, 750)) + \
        path('M0 560 L600 520', stroke='#8a6a5a', stroke_width=8)
    ivy = ''.join(path(f'M{x} {y} q10 20 0 40 q-10 20 0 40', stroke='#7fbf7a', stroke_width=3) +
                  ''.join(ellipse(x + dx, y + dy, 7, 4.5, '#8fcf8a', transform=f'rotate({r} {x + dx} {y + dy})')
                          for dx, dy, r in [(6, 14, 30), (-6, 34, -30), (6, 56, 30), (-6, 72, -20)])
                  for x, y in [(40, 570), (560, 530), (520, 560)])
    chimney = rect(480, 380, 60, 160, '#c99a8a') + rect(470, 370, 80, 20, '#b98a7a')
    yota = person(1, eyes='happy', mouth='grin', blush=1.3, look=3,
                  arms=([(26, 70), (14, 92), (20, 100)], [(64, 70), (78, 80), (88, 76)]))
    her = person('h', eyes='happy', mouth='smile', blush=1.1, look=-3,
                 arms=([(26, 70), (12, 80), (2, 76)], [(64, 70), (74, 92), (68, 100)]))
    pinky = circle(300, 470, 14, SKIN) + path('M292 462 q8 -12 16 0', stroke='#f4cdb6', stroke_width=3)
    scene = [bg, cloud(120, 120, 1.1), cloud(460, 80, 0.8), birds([(380, 170), (410, 150)]), town, chimney, roof, ivy,
             hero(at(yota, 190, 780, 3.5), at(her, 420, 790, 3.6)), pinky,
             heart(300, 400, 2.2, op=0.85), sparkle(250, 380, 10), sparkle(350, 360, 7)]
    return ''.join(scene), g


# 5 雪斗 登台之前: in the wings before his entrance, fan held to his heart
def card5():
    g, bg = grad_sky('s', [(0, '#3a3450'), (1, '#4a4260')])
    defs = g + lin_grad('spot', [(0, '#fff3c0', 0.75), (1, '#fff3c0', 0)], x1='0%', y1='0%', x2='0%', y2='100%')
    curtains = ''.join(path(f'M{x} 0 Q{x + 30} 400 {x + 10} 800 L{x + 70} 800 Q{x + 80} 400 {x + 60} 0 Z', fill=c)
                       for x, c in [(380, '#b84a5e'), (440, '#a8405a'), (500, '#b84a5e'), (560, '#a8405a')])
    stage_light = path('M300 0 L600 0 L600 800 L380 800 Z', fill='url(#spot)', opacity=0.5)
    mirror = G(rect(0, 0, 150, 190, '#8a86a8', rx=8), rect(12, 12, 126, 166, '#c8d0e8', rx=4),
               ''.join(circle(x, y, 7, '#fff3b0') for x in (0, 150) for y in (20, 60, 100, 140, 180)),
               ''.join(circle(x, y, 14, '#fff3b0', opacity=0.25) for x in (0, 150) for y in (20, 60, 100, 140, 180)),
               transform=T(40, 150))
    table = rect(20, 360, 200, 20, '#8a6f5a', rx=4) + rect(40, 380, 14, 120, '#7a5f4a') + rect(190, 380, 14, 120, '#7a5f4a')
    fan_closed = G(path('M0 0 L-5 -44 L5 -44 Z', fill='#f9b8cf'), path('M-5 -44 L5 -44', stroke='#f5d77a', stroke_width=2),
                   circle(0, 0, 2.4, '#c9a27e'))
    boy = person(2, outfit='kimono', eyes='closed', mouth='flat', blush=1.0, brows='worry', tilt=-3,
                 arms=([(26, 70), (30, 90), (42, 80)], [(64, 70), (62, 90), (50, 82)]),
                 front=G(fan_closed, transform=T(46, 86, 0.7, 20)))
    floor = rect(0, 640, 600, 160, '#6a5a5a') + path('M0 640 L600 640', stroke='#8a7a6a', stroke_width=4)
    scene = [bg, mirror, table, G(rect(0, 0, 30, 40, '#f3efe6', rx=4), transform=T(80, 320)),
             G(blossom(0, 0, 2.2), transform=T(170, 340)), floor, stage_light, curtains,
             hero(at(boy, 270, 770, 4.1)), sparkle(470, 300, 12, '#fff3c0'), sparkle(540, 200, 8, '#fff3c0'),
             ''.join(circle(x, y, 2.5, '#fff3c0', opacity=0.7) for x, y in [(420, 400), (500, 480), (560, 350)])]
    return ''.join(scene), defs


# 6 琉生 小小的骄傲: ball held high after his first game, his new friends cheering
def card6():
    g, bg = grad_sky('s', [(0, '#bfe3fb'), (1, '#fbf3e0')])
    field = rect(0, 440, 600, 360, '#9fd8a8') + ''.join(rect(0, y, 600, 36, '#aee0b4') for y in (470, 560, 650, 740)) + \
        path('M440 440 L440 330 L600 330', stroke='#ffffff', stroke_width=7, stroke_linejoin='round')
    mate1 = person('mate1', eyes='happy', mouth='grin', blush=1.1,
                   arms=([(26, 70), (14, 56), (10, 38)], [(64, 70), (76, 56), (80, 38)]))
    mate2 = person('mate2', eyes='happy', mouth='big', blush=1.1,
                   arms=([(26, 70), (14, 84), (6, 76)], [(64, 70), (76, 56), (82, 40)]))
    boy = person(3, eyes='closed', mouth='smirk', brows='proud', blush=1.3, tilt=-4,
                 arms=([(26, 70), (16, 88), (28, 98)], [(64, 70), (76, 54), (80, 34)]),
                 front=G(ball(13), transform=T(82, 22)),
                 head_extra=path('M16 26 l-6 -4 M18 18 l-6 -6', stroke='#f5c84a', stroke_width=2.4, stroke_linecap='round'))
    grass = ''.join(path(f'M{x} 620 q4 -10 2 -16', stroke='#88c890', stroke_width=3) for x in range(20, 600, 50))
    scene = [bg, cloud(110, 110, 1.0), cloud(440, 160, 0.8), tree(60, 450, 1.3), tree(360, 440, 1.0), field,
             hero(at(mate1, 110, 690, 2.6), at(mate2, 490, 700, 2.6), at(boy, 300, 770, 3.9)), grass,
             ''.join(star5(x, y, r, '#fde68a', rot=rr) for x, y, r, rr in [(200, 250, 12, 10), (420, 260, 9, -8),
                                                                         (460, 330, 6, 0)]),
             ''.join(path(f'M{x} {y} l{dx} {dy}', stroke='#f5c84a', stroke_width=4, stroke_linecap='round')
                     for x, y, dx, dy in [(330, 170, 8, -16), (370, 190, 16, -8), (290, 170, -6, -16)])]
    return ''.join(scene), g


# 7 隼人 比赛终场: the final buzzer; sitting on the gym floor, tired and happy, the game won
def card7():
    g, bg = grad_sky('s', [(0, '#8a8ac8'), (0.5, '#f4a8a8'), (1, '#fcd8b0')])
    wall = rect(0, 0, 600, 430, '#d9cbe0') + ''.join(rect(x, 60, 110, 150, 'url(#s)', rx=6, stroke='#ffffff', stroke_width=6)
                                                   for x in (30, 180, 330, 480)) + \
        ''.join(G(rect(-10, -4, 20, 8, '#fff6d0', rx=3), circle(0, 8, 40, '#fff6d0', opacity=0.22), transform=T(x, 20))
                for x in (100, 300, 500))
    board = G(rect(-90, -40, 180, 80, '#3a3450', rx=8, stroke='#8a84a8', stroke_width=4),
              ''.join(circle(x, y, 3, '#ffd060') for x, y in [(-60, -14), (-50, -14), (-60, 0), (-50, 0), (-60, 14), (-50, 14),
                                                             (-40, -14), (-40, 0), (-40, 14)]),
              ''.join(circle(x, y, 3, '#ff8a6a') for x, y in [(44, -14), (44, 0), (44, 14), (54, 14), (64, -14), (64, 0), (64, 14)]),
              rect(-12, -6, 24, 12, '#ffd060', rx=3), transform=T(300, 270))
    stands = rect(0, 330, 600, 100, '#b8a0b8') + ''.join(circle(x, y, 9, c) for x in range(10, 600, 22) for y, c in
                                                       [(350, '#c8b0c8'), (375, '#a890a8'), (400, '#c8b0c8')])
    boy = person(4, outfit='bball', legs='cross', eyes='closed', mouth='grin', blush=1.4, tilt=-10,
                 arms=([(26, 70), (10, 86), (6, 104)], [(64, 70), (78, 58), (82, 40)]),
                 head_extra=path('M70 24 q4 6 0 9 q-4 -3 0 -9 Z M18 30 q-4 6 0 9 q4 -3 0 -9 Z', fill='#a9d6f0'),
                 front=path('M30 64 Q45 76 60 64 L62 84 L54 86 L54 72 Q45 78 36 72 L36 86 L28 84 Z', fill='#ffffff'))
    bottle = G(rect(-10, -40, 20, 44, '#a9d6f0', rx=6), rect(-6, -48, 12, 10, '#5dbb8a', rx=2), transform=T(470, 720, 1, 70))
    scene = [bg, wall, stands, board, hoop(80, 250, 0.8, post=False), court(430, wood=True), MID,
             G(basketball(24), transform=T(130, 700)), bottle,
             hero(at(boy, 310, 760, 3.9)),
             ''.join(rect(x, y, 8, 12, c, transform=f'rotate({r} {x} {y})') for x, y, r, c in
                     [(120, 300, 20, '#f7a8c4'), (480, 260, -30, '#fde68a'), (420, 340, 40, '#8cc8ee'),
                      (180, 420, -10, '#ffffff'), (260, 250, 60, '#9fd8a8')])]
    return ''.join(scene), g


# 8 和真 路边的小猫: crouched by the wall on the way home with the cat in white socks; its collar says its home is near
def card8():
    g, bg = grad_sky('s', [(0, '#f9c6a8'), (1, '#fde8d8')])
    wall = rect(0, 380, 600, 220, '#e8d8c8') + ''.join(rect(x + (40 if (y // 40) % 2 else 0), y, 78, 38, 'none', stroke='#d8c4b0',
                                                           stroke_width=2) for x in range(-40, 600, 80)
                                                      for y in range(380, 600, 40))
    poles = path('M470 0 L470 600', stroke='#8a7a7a', stroke_width=12) + path('M430 60 L510 60 M440 90 L500 90', stroke='#8a7a7a',
                                                                           stroke_width=6) + \
        path('M0 110 Q250 170 470 70 Q540 40 600 60', stroke='#6a5a6a', stroke_width=2)
    houses = G(rect(60, 260, 160, 130, '#f4c8b0'), path('M40 270 L140 200 L240 270 Z', fill='#c98a8a'),
               rect(90, 300, 40, 40, '#fff3d0'), rect(160, 300, 40, 40, '#fff3d0'),
               rect(280, 230, 130, 160, '#f0d0c0'), path('M266 240 L345 180 L424 240 Z', fill='#b88a9a'),
               rect(300, 270, 36, 36, '#fff3d0'), rect(352, 270, 36, 36, '#fff3d0'))
    road = rect(0, 600, 600, 200, '#d8cfc8') + path('M0 700 L600 700', stroke='#ffffff', stroke_width=5, stroke_dasharray='40 30')
    boxk = G(box_(120, 70, '#e3b98a', flap=False), path('M0 0 L-16 -24 L50 -24 L56 0 Z', fill='#f0cfa0'), transform=T(60, 560))
    kit1 = G(kitten(1.5, socks='#ffffff', collar='#ef6f6f'), transform=T(210, 612))
    kit2 = G(kitten(1.0, '#ffffff', '#d8d0d8', flip=True), transform=T(100, 562))
    dish = ellipse(250, 636, 26, 7, '#8cc8ee') + ellipse(250, 632, 18, 4, '#fde8c0')
    boy = person(5, legs=[[(36, 104), (26, 112), (30, 128)], [(54, 104), (64, 112), (60, 128)]], eyes='happy', mouth='smile',
                 blush=1.2, look=-4,
                 arms=([(26, 70), (14, 86), (2, 96)], [(64, 70), (62, 90), (50, 100)]))
    bag = G(rect(-30, -30, 60, 50, '#f0a868', rx=8), path('M-16 -30 Q0 -50 16 -30', stroke='#d98848', stroke_width=4),
            circle(-10, -34, 8, '#9fd8a8'), rect(6, -44, 10, 20, '#f5d77a', rx=3), transform=T(520, 640))
    scene = [bg, sun(500, 230, 40, '#fbb07a', '#fcd0b0'), houses, poles, wall, road, boxk, kit2, dish, kit1,
             hero(at(boy, 360, 760, 3.6)), bag, heart(230, 540, 1.6, op=0.8), heart(110, 480, 1.0, op=0.6)]
    return ''.join(scene), g


# 9 凑 新城市的车站: stepping off the train into yet another new town
def card9():
    g, bg = grad_sky('s', [(0, '#bcd8f5'), (1, '#f0f6fc')])
    town = city(430, seed=91, colors=('#d8e0f0', '#e6ebf6', '#c8d4ec'), height=(60, 200), lit=0.3, win='#ffffff')
    roof = path('M0 80 L600 80 L600 130 L0 130 Z', fill='#8a86a8') + \
        ''.join(path(f'M{x} 130 L{x} 560', stroke='#8a86a8', stroke_width=10) for x in (60, 540)) + \
        rect(200, 140, 200, 40, '#ffffff', rx=6, stroke='#8a86a8', stroke_width=3) + \
        path('M230 160 L370 160', stroke='#c8c4d8', stroke_width=6, stroke_linecap='round')
    train = G(rect(0, 0, 640, 150, '#f2efe6', rx=20), rect(0, 100, 640, 16, '#9b86c9'),
              ''.join(rect(x, 24, 70, 56, '#c8d8ee', rx=8) for x in range(30, 640, 100)),
              rect(20, 130, 600, 10, '#d8d2e0'), transform=T(-20, 400))
    platform = rect(0, 560, 600, 240, '#d8d2e0') + rect(0, 560, 600, 14, '#f5d77a') + \
        ''.join(rect(x, 566, 30, 4, '#ffffff') for x in range(10, 600, 50))
    case = G(suitcase(90, 76, '#8cc8ee'), transform=T(360, 650))
    boy = person(6, eyes='down', mouth='small', brows='worry', blush=0.8, look=2, tilt=4,
                 arms=([(26, 70), (18, 88), (24, 100)], [(64, 70), (76, 90), (86, 104)]),
                 front=path('M22 64 L60 104', stroke='#6f5c9b', stroke_width=3) +
                 G(rect(-12, -10, 24, 22, '#6f5c9b', rx=6), transform=T(62, 104)))
    petals = ''.join(petal(x, y, 1.3, r) for x, y, r in [(120, 250, 20), (460, 300, -30), (300, 200, 60),
                                                       (530, 480, 10), (80, 520, -40), (220, 460, 80)])
    scene = [bg, cloud(150, 240, 0.8), town, train, roof, platform, case, hero(at(boy, 240, 780, 3.9)), petals,
             G(blossom(0, 0, 1.4), transform=T(470, 250)), G(blossom(0, 0, 1.1), transform=T(110, 330))]
    return ''.join(scene), g


# 10 阳太 烟火大会: the fireworks over the river, in summer yukata, side by side
def card10():
    g, bg = grad_sky('s', [(0, '#2e2f62'), (0.7, '#5a4a86'), (1, '#8a6a9a')])
    works = firework(150, 170, 90, '#f7a8c4') + firework(430, 130, 110, '#fde68a', '#fff6c8', 20) + \
        firework(500, 330, 60, '#8cc8ee') + firework(80, 360, 50, '#b8e6a0') + \
        path('M300 500 Q296 380 300 260', stroke='#fde68a', stroke_width=2, stroke_dasharray='4 10', opacity=0.7)
    river = rect(0, 480, 600, 80, '#3a3a70') + ''.join(rect(x, y, 40, 3, c, opacity=0.6) for x, y, c in
                                                        [(130, 500, '#f7a8c4'), (410, 510, '#fde68a'), (480, 530, '#8cc8ee')])
    bank = rect(0, 540, 600, 260, '#4a4a6a') + path('M0 540 Q300 520 600 540', stroke='#5a5a7a', stroke_width=10)
    lights = string_lights(-10, 450, 610, 440, 20, 12, colors=('#f28c8c', '#fde68a'), r=7)
    yota = person(1, outfit='yukata1', eyes='big', mouth='grin', blush=1.2, look=2,
                  arms=([(26, 70), (18, 88), (26, 98)], [(64, 70), (76, 58), (80, 40)]))
    her = person('h', outfit='yukatah', eyes='big', mouth='smile', blush=1.2, look=-2,
                 arms=([(26, 70), (20, 88), (32, 98)], [(64, 70), (70, 88), (58, 98)]))
    scene = [bg, stars([(60, 80, 2), (250, 60, 3), (560, 70, 2), (330, 200, 2)]), works, river, lights, bank,
             hero(at(yota, 190, 790, 3.7), at(her, 420, 790, 3.6)),
             sparkle(470, 300, 9, '#fff6c8'), sparkle(120, 280, 7, '#fff6c8')]
    return ''.join(scene), g


# 11 雪斗 祭典之夜: the summer festival; a fox mask, a goldfish in a bag
def card11():
    g, bg = grad_sky('s', [(0, '#2e2f62'), (1, '#6a4a7a')])
    stalls = ''.join(G(rect(0, 0, 180, 170, '#6a4a5a'), rect(0, 0, 180, 40, c), path('M0 40 ' + ' '.join('q15 16 30 0' for _ in range(6)),
                                                                                      fill=c),
                       rect(10, 70, 160, 90, '#fff3d0', opacity=0.85), circle(90, 110, 60, '#ffd9a0', opacity=0.25),
                       transform=T(x, 300)) for x, c in [(-20, '#ef6f6f'), (200, '#8cc8ee'), (420, '#f5d77a')])
    lanterns = ''.join(G(lantern(0.9, '#f28c8c'), transform=T(x, y)) for x, y in [(60, 200), (200, 180), (340, 190),
                                                                                  (480, 175), (580, 205)]) + \
        path('M-10 168 Q300 210 610 168', stroke='#4a3848', stroke_width=2)
    ground = rect(0, 470, 600, 330, '#4a4060') + ''.join(circle(x, y, 3, '#ffd9a0', opacity=0.4) for x, y in
                                                        [(80, 520), (200, 600), (450, 560), (540, 680)])
    mask = G(ellipse(0, 0, 13, 15, '#ffffff'), path('M-12 -8 L-14 -22 L-4 -13 Z M12 -8 L14 -22 L4 -13 Z', fill='#ffffff'),
             path('M-8 -2 l5 2 M8 -2 l-5 2', stroke='#ef6f6f', stroke_width=2, stroke_linecap='round'),
             path('M-3 8 Q0 10 3 8', stroke='#ef6f6f', stroke_width=1.6), circle(0, 4, 1.6, '#4a3848'),
             transform=T(66, 24, 1, 20))
    boy = person(2, outfit='yukata2', eyes='happy', mouth='smile', blush=1.2, look=-2,
                 arms=([(26, 70), (18, 88), (20, 100)], [(64, 70), (74, 84), (80, 72)]),
                 hat=mask, front=G(goldfish_bag(0.75), transform=T(80, 92)))
    candy = G(circle(0, -22, 22, '#fbd3e0'), circle(-10, -30, 14, '#fde4ee'), path('M0 0 L0 40', stroke='#e8dcc8', stroke_width=3))
    scene = [bg, stars([(80, 60, 3), (300, 40, 2), (520, 80, 4)]), stalls, lanterns, ground,
             hero(at(boy, 300, 790, 4.1)), G(candy, transform=T(120, 560, 1.4)),
             sparkle(500, 520, 10, '#fff6c8'), sparkle(90, 440, 7, '#fff6c8')]
    return ''.join(scene), g


# 12 琉生 生日茶会: his birthday tea, a cake with candles and a present from her
def card12():
    g, bg = grad_sky('s', [(0, '#fdf0f4'), (1, '#fbe3ec')])
    garland = path('M0 60 Q150 120 300 60 Q450 120 600 60', stroke='#c9a27e', stroke_width=2) + \
        ''.join(poly([(x - 14, y), (x + 14, y), (x, y + 26)], c) for x, y, c in
                [(40, 76, '#f7a8c4'), (110, 96, '#fde68a'), (190, 96, '#8cc8ee'), (260, 74, '#9fd8a8'),
                 (340, 74, '#f7a8c4'), (410, 96, '#fde68a'), (490, 96, '#8cc8ee'), (560, 76, '#9fd8a8')])
    balloons = ''.join(G(ellipse(0, 0, 30, 36, c), ellipse(-10, -12, 7, 10, '#ffffff', opacity=0.5),
                         path('M0 36 q-6 30 4 70', stroke='#c9b8c8', stroke_width=1.5), transform=T(x, y))
                       for x, y, c in [(60, 220, '#f7a8c4'), (110, 260, '#b9a6ea'), (530, 210, '#8cc8ee'), (490, 260, '#fde68a')])
    table = ellipse(300, 630, 290, 50, '#ffffff') + path('M10 630 L10 800 L590 800 L590 630 Z', fill='#ffffff') + \
        path('M10 660 ' + ' '.join('q29 30 58 0' for _ in range(10)), fill='#fbd3e0')
    gift = G(rect(-34, -30, 68, 50, '#8cc8ee', rx=4), rect(-6, -30, 12, 50, '#f7a8c4'),
             path('M0 -30 q-20 -20 -24 -4 q10 6 24 4 q20 -20 24 -4 q-10 6 -24 4', fill='#f7a8c4'))
    boy = person(3, outfit='suit3', eyes='big', mouth='o', blush=1.6, legs='none', look=2,
                 arms=([(26, 70), (16, 84), (14, 70)], [(64, 70), (74, 84), (76, 70)]),
                 hat=G(poly([(34, 16), (56, 16), (45, -16)], '#b9a6ea'), circle(45, -17, 4, '#fde68a'),
                       circle(40, 6, 2.5, '#ffffff'), circle(49, -2, 2, '#ffffff')))
    her = person('h', outfit='noapron', eyes='happy', mouth='smile', blush=1.1, legs='none', look=-4,
                 arms=([(26, 70), (14, 86), (2, 86)], [(64, 70), (70, 90), (56, 96)]),
                 front=G(gift, transform=T(-6, 82, 0.45)))
    scene = [bg, ''.join(rect(x, 0, 30, 600, '#f9dbe6') for x in range(0, 600, 60)), garland, balloons,
             hero(at(boy, 200, 770, 3.9), at(her, 470, 810, 3.5)), table,
             G(cake(1.25), transform=T(330, 640)), G(teacup(1.2), transform=T(500, 680)),
             G(teacup(1.2, trim='#b9a6ea'), transform=T(90, 670)),
             sparkle(200, 330, 12), sparkle(380, 300, 9), heart(320, 380, 1.4, op=0.7)]
    return ''.join(scene), g


# 13 隼人 雨后的球场: a rainbow over the outdoor court after the rain, the ball already under his arm
def card13():
    g, bg = grad_sky('s', [(0, '#a9cdf0'), (1, '#eef7fc')])
    rainbow = ''.join(path('M-40 480 Q300 40 640 480', stroke=c, stroke_width=18, opacity=0.55,
                           transform=f'translate(0 {i * 18})')
                      for i, c in enumerate(['#f7a8a8', '#fcd0a0', '#fdf0a0', '#b8e6a0', '#a9d6f0', '#c8b8f0']))
    fence = ''.join(path(f'M{x} 300 L{x} 470', stroke='#a9b4c0', stroke_width=4) for x in range(0, 620, 60)) + \
        rect(0, 296, 600, 7, '#a9b4c0')
    puddles = ellipse(420, 720, 100, 18, '#c8e0f4') + ellipse(400, 718, 50, 6, '#ffffff', opacity=0.6) + \
        ellipse(120, 650, 60, 12, '#c8e0f4') + \
        G(''.join(path('M-40 0 Q0 -20 40 0', stroke=c, stroke_width=3, opacity=0.6, transform=f'translate(0 {i * 3})')
                  for i, c in enumerate(['#f7a8a8', '#fdf0a0', '#a9d6f0'])), transform=T(420, 724))
    drops = ''.join(path(f'M{x} {y} q4 6 0 9 q-4 -3 0 -9 Z', fill='#ffffff', opacity=0.8) for x, y in
                    [(90, 560), (520, 580), (300, 620), (200, 700), (560, 660)])
    brolly = G(path('M0 0 L0 130', stroke='#8a6f7f', stroke_width=4), path('M-12 10 Q0 -10 12 10 L6 110 L-6 110 Z',
                                                                         fill='#8cc8ee'), transform=T(70, 96, 0.3, 20))
    boy = person(4, eyes='big', mouth='o', blush=1.1, tilt=-6, look=-2, brows='up',
                 arms=([(26, 70), (16, 88), (22, 100)], [(64, 70), (72, 88), (80, 98)]),
                 front=G(basketball(14), transform=T(84, 100)) + brolly)
    scene = [bg, cloud(90, 140, 1.0, '#ffffff', 0.8), cloud(520, 110, 0.9, '#ffffff', 0.8), rainbow, fence,
             court(470, c='#d99a70', far='#cf9068'), hoop(120, 340, 0.9), MID, puddles,
             drops, hero(at(boy, 320, 780, 4.1)), sparkle(160, 300, 12, '#ffffff'), sparkle(470, 260, 9, '#ffffff')]
    return ''.join(scene), g


# 14 和真 一碗热汤: a bowl of hot soup held out on a snowy evening
def card14():
    g, bg = grad_sky('s', [(0, '#7a86b8'), (1, '#c8cce6')])
    snow_ground = rect(0, 560, 600, 240, '#f4f6fc') + path('M0 560 Q300 530 600 560', stroke='#ffffff', stroke_width=12)
    trees = ''.join(G(poly([(0, -140), (50, -40), (-50, -40)], '#8aa8b8'), poly([(0, -100), (60, 0), (-60, 0)], '#7a98a8'),
                      path('M0 -140 L-24 -90 L24 -90 Z M0 -100 L-30 -50 L30 -50 Z', fill='#ffffff', opacity=0.9),
                      rect(-8, 0, 16, 24, '#8a7a6a'), transform=T(x, 560, s)) for x, s in [(70, 1.2), (530, 1.0), (460, 0.7)])
    # the taiyaki cart, snow on its awning
    cart = G(stall(3, 1.0, 2), path('M-114 -163 Q0 -172 114 -163 L118 -154 Q0 -160 -118 -154 Z', fill='#ffffff', opacity=0.9),
             transform=T(180, 560, 0.9))
    glow = ellipse(180, 420, 160, 110, '#ffe0a8', opacity=0.35)
    soup = bowl(1.0, '#ffffff', '#f0a868', '#f5c07a', inner=circle(-10, -2, 5, '#9fd8a8') + circle(10, 0, 5, '#f28c5c'))
    boy = person(5, outfit=('coat', dict(coat='#f0c26a', scarf='#ef6f6f')), eyes='happy', mouth='big', blush=1.5,
                 arms=([(26, 70), (24, 92), (36, 96)], [(64, 70), (66, 92), (54, 96)]),
                 front=G(soup, transform=T(45, 92, 0.5)) + G(steam(0, 0, 0.45), transform=T(45, 84)),
                 hat=path('M24 24 Q24 4 45 4 Q66 4 66 24 Q45 18 24 24 Z', fill='#ffffff') + circle(45, 3, 5, '#ffffff'))
    flakes = ''.join(circle(x, y, r, '#ffffff', opacity=0.9) for x, y, r in
                     [(40, 80, 4), (120, 200, 3), (200, 60, 5), (300, 150, 3), (380, 90, 4), (460, 220, 3), (550, 120, 5),
                      (80, 320, 3), (520, 340, 4), (260, 280, 2.5), (420, 420, 3), (40, 480, 4), (570, 470, 3)])
    scene = [bg, trees, glow, cart, snow_ground, hero(at(boy, 370, 790, 4.0)), flakes, heart(250, 330, 1.3, op=0.6)]
    return ''.join(scene), g


# 15 凑 素描本的最后一页: the last page of his sketchbook, turned to show her
def card15():
    g, bg = grad_sky('s', [(0, '#f9c6c0'), (1, '#fde8d8')])
    page = G(rect(-70, -50, 140, 100, '#fffdf6'),
             G(stall(3, 0.28), transform=T(-22, 28)),
             G(person('h', eyes='happy', legs='none', shadow=False), transform='translate(8 -46) scale(0.55)'),
             heart(40, -38, 0.9, '#f29bb8', 0.8), heart(54, -26, 0.6, '#f29bb8', 0.7),
             path('M-60 44 L60 44', stroke='#d9cdb8', stroke_width=1.5))
    book = G(rect(-76, -56, 152, 112, '#6f9ed6', rx=6), page,
             ''.join(circle(-66 + i * 11, -56, 3, '#d0c8d8') for i in range(13)))
    boy = person(6, eyes='down', mouth='smile', blush=1.9, brows='worry', legs='stand', look=0,
                 arms=([(26, 70), (20, 86), (26, 78)], [(64, 70), (70, 86), (64, 78)]),
                 front=G(book, transform=T(45, 86, 0.36)))
    park = hills(500, '#f0d8c0', '#e8cdb0') + tree(80, 520, 1.4, '#f4b8a0', '#f8c8b0') + \
        tree(520, 510, 1.2, '#f4b8a0', '#f8c8b0') + rect(0, 600, 600, 200, '#ecd8c0')
    scene = [bg, sun(300, 420, 70, '#fcd08a', '#fde0b0'), cloud(120, 150, 0.9, '#fff3ee'),
             cloud(480, 110, 0.7, '#fff3ee'), park, birds([(200, 220), (230, 205)]),
             hero(at(boy, 300, 800, 4.6)), heart(120, 340, 1.6, op=0.7), heart(480, 320, 1.2, op=0.6)]
    return ''.join(scene), g
