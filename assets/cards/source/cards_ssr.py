"""The SSR card scenes: the richest, lit scenes with glow and sparkle, inside the gold frame.
The frame's defs give the 'glint' gradient used by frames.glints."""

from art import *  # noqa: F401,F403
from people import *  # noqa: F401,F403
from art import G, T, at, rect, circle, ellipse, path, line, poly, lin_grad, rad_grad
from people import person
from frames import glints
from cards_sr import rays


def bokeh(seed, count, x0, y0, w, h, colors, rmin=6, rmax=18, op=0.35):
    import random
    rnd = random.Random(seed)
    return ''.join(circle(x0 + rnd.random() * w, y0 + rnd.random() * h, rmin + rnd.random() * (rmax - rmin),
                          rnd.choice(colors), opacity=op) for _ in range(count))


def milky_way(seed=5):
    import random
    rnd = random.Random(seed)
    out = [path('M-40 520 Q200 300 640 60 L640 200 Q260 420 -40 640 Z', fill='#b8a8f0', opacity=0.16),
           path('M-40 560 Q220 340 640 120', stroke='#e8d8ff', stroke_width=40, opacity=0.12)]
    for _ in range(110):
        t = rnd.random()
        x = -40 + t * 680
        y = 560 - t * 470 + (rnd.random() - 0.5) * 140
        out.append(circle(x, y, 0.8 + rnd.random() * 1.6, '#ffffff', opacity=round(0.4 + rnd.random() * 0.6, 2)))
    return ''.join(out)


def candy(s=1.0):
    return G(path('M-16 0 L-26 -8 L-26 8 Z M16 0 L26 -8 L26 8 Z', fill='#a9d6f0'),
             ellipse(0, 0, 16, 11, '#8cc8ee'), path('M-8 -6 Q0 -10 8 -6', stroke='#ffffff', stroke_width=2.4,
                                                    stroke_linecap='round'),
             circle(-5, 3, 1.6, '#ffffff'), circle(5, 2, 1.6, '#ffffff'), transform=T(0, 0, s))


# 1 阳太 星空下的告白: under the stars on the mansion roof he tells her, a soda sweet held out
def card1():
    defs = (lin_grad('s', [(0, '#14173e'), (0.45, '#2e2f6e'), (0.8, '#6a4f96'), (1, '#b07aa8')]) +
            rad_grad('moonglow', [(0, '#fffbe8', 0.9), (0.35, '#e8e0ff', 0.35), (1, '#e8e0ff', 0)]) +
            rad_grad('warm', [(0, '#ffe6b0', 0.55), (1, '#ffe6b0', 0)]))
    sky = rect(0, 0, 600, 800, 'url(#s)')
    moon_ = circle(460, 150, 170, 'url(#moonglow)') + circle(460, 150, 52, '#fff6d6') + \
        circle(444, 136, 9, '#f4e8c0') + circle(476, 168, 6, '#f4e8c0') + circle(470, 128, 4, '#f4e8c0')
    shooting = path('M120 110 L250 60', stroke='#ffffff', stroke_width=3, stroke_linecap='round', opacity=0.85) + \
        path('M90 122 L250 60', stroke='#ffffff', stroke_width=1.2, opacity=0.5) + sparkle(252, 60, 10, '#ffffff')
    twinkles = ''.join(sparkle(x, y, r, '#fff6d0') for x, y, r in
                       [(60, 240, 8), (330, 90, 7), (560, 300, 9), (200, 330, 6), (380, 250, 5), (90, 60, 5)])
    town = city(600, seed=71, colors=('#2a2a5a', '#323266', '#26264e'), height=(60, 190), lit=0.55, win='#ffe3a0')
    town_glow = rect(0, 520, 600, 120, '#ffb070', opacity=0.12)
    roof = path('M0 660 L600 630 L600 800 L0 800 Z', fill='#3a2e4e') + \
        ''.join(path(f'M0 {y} L600 {y - 30}', stroke='#2e2440', stroke_width=3) for y in (700, 740, 780)) + \
        path('M-10 662 L610 628', stroke='#4e3e66', stroke_width=8)
    rail = path('M0 600 L600 580', stroke='#4e3e66', stroke_width=6) + \
        ''.join(path(f'M{x} {600 - x / 30} L{x} {662 - x / 18}', stroke='#4e3e66', stroke_width=5) for x in range(20, 600, 50))
    fireflies = ''.join(circle(x, y, 10, '#fff3a0', opacity=0.18) + circle(x, y, 3, '#fff6c0')
                        for x, y in [(70, 520), (140, 470), (520, 500), (560, 430), (300, 430), (420, 560)])
    yota = person(1, eyes='own', mouth='small', brows='worry', blush=2.0, look=4, tilt=4, legs='stand',
                  arms=([(26, 69), (14, 56), (24, 36)], [(64, 69), (74, 84), (86, 90)]),
                  front=G(candy(0.55), transform=T(92, 88)))
    her = person('h', outfit=('dress', dict(dress='#f9c6d6')), eyes='big', mouth='o', blush=1.8, look=-4, tilt=-3,
                 arms=([(26, 69), (30, 88), (42, 84)], [(64, 69), (60, 88), (48, 84)]))
    hearts = heart(305, 430, 2.4, '#f7a8c4', 0.95) + heart(270, 400, 1.3, '#f7a8c4', 0.8) + \
        heart(340, 392, 1.0, '#f7a8c4', 0.7)
    light = ellipse(300, 560, 260, 220, 'url(#warm)')
    scene = [sky, milky_way(), moon_, shooting, twinkles, town_glow, town, rail, roof, light, fireflies,
             hero(at(yota, 200, 770, 3.3), at(her, 410, 770, 3.2)), hearts]
    overlay = glints([(520, 420, 12), (80, 380, 9), (300, 200, 11), (160, 610, 7)])
    return ''.join(scene), defs, overlay


# 2 雪斗 春樱之舞: the spring dance under the cherry trees, petals whirling round his fans
def card2():
    defs = (lin_grad('s', [(0, '#fbd9e6'), (0.6, '#fdeef3'), (1, '#fff8ec')]) +
            rad_grad('sunlit', [(0, '#fffbe8', 0.95), (0.5, '#fff0d8', 0.4), (1, '#fff0d8', 0)]) +
            lin_grad('beam', [(0, '#fffbe8', 0.7), (1, '#fffbe8', 0)]))
    sky = rect(0, 0, 600, 800, 'url(#s)')
    light = circle(300, 180, 300, 'url(#sunlit)')
    beams = ''.join(path(f'M{x} -10 L{x + 60} -10 L{x + 180} 800 L{x + 80} 800 Z', fill='url(#beam)', opacity=0.5)
                    for x in (100, 300))
    hills_ = path('M0 500 Q150 440 300 480 Q450 430 600 470 L600 800 L0 800 Z', fill='#d8ecd0')
    pagoda = G(rect(-30, -40, 60, 40, '#f4e0e6'), path('M-50 -40 L50 -40 L36 -56 L-36 -56 Z', fill='#c98a9a'),
               rect(-22, -90, 44, 34, '#f4e0e6'), path('M-40 -90 L40 -90 L28 -104 L-28 -104 Z', fill='#c98a9a'),
               path('M0 -104 L0 -130', stroke='#c98a9a', stroke_width=3), transform=T(470, 470, 1.1))
    ground = path('M0 600 Q300 570 600 600 L600 800 L0 800 Z', fill='#f4e6dc') + \
        ''.join(ellipse(x, y, rx, 7, '#fbd3e0', opacity=0.9) for x, y, rx in
                [(80, 650, 40), (220, 700, 30), (430, 680, 50), (520, 740, 34), (140, 760, 44), (330, 760, 30)])

    def sakura_tree(x, y, s, flip=False):
        trunk = path('M0 0 Q-10 -120 20 -220 M10 -120 Q60 -160 110 -170 M14 -190 Q-40 -240 -80 -250',
                     stroke='#8a5a5a', stroke_width=16, stroke_linecap='round')
        blooms = ''.join(circle(dx, dy, r, c) for dx, dy, r, c in
                         [(20, -250, 80, '#f9c6d6'), (-70, -260, 60, '#fbd3e0'), (110, -190, 64, '#f7b8cc'),
                          (60, -300, 56, '#fde0ea'), (-20, -320, 50, '#f9c6d6'), (150, -240, 44, '#fbd3e0'),
                          (-110, -220, 40, '#f7b8cc')])
        dots = ''.join(blossom(dx, dy, 1.0) for dx, dy in [(0, -280), (60, -240), (-60, -250), (110, -200), (20, -200),
                                                            (-30, -320), (80, -310)])
        return G(trunk, blooms, dots, transform=T(x, y, -s if flip else s, sy=s) if flip else T(x, y, s))

    f1 = fan(0.7, -50, paper='#fbd3e0', dot='#ef6f6f')
    f2 = fan(0.64, 40, paper='#fde8a8', dot='#f29bb8')
    boy = person(2, outfit=('kimono', dict(top='#4f5f9e')), eyes='closed', mouth='small', blush=1.2, tilt=-6, look=-2,
                 arms=([(26, 69), (12, 58), (6, 40)], [(64, 69), (80, 76), (94, 66)]),
                 front=G(f1, transform=T(5, 34)) + G(f2, transform=T(96, 62)))
    sakura_pattern = ''.join(blossom(x, y, 0.35, '#fbd3e0', '#f29bb8') for x, y in [(30, 110), (56, 122), (42, 132), (62, 104)])
    swirl = path('M120 520 Q60 380 200 300 Q330 230 420 320 Q500 400 440 520', stroke='#ffffff', stroke_width=5,
                 opacity=0.5, stroke_linecap='round') + \
        path('M150 560 Q100 420 220 350 Q320 300 390 360', stroke='#fbd3e0', stroke_width=3, opacity=0.7, stroke_linecap='round')
    petals = ''.join(petal(x, y, s, r) for x, y, s, r in
                     [(130, 420, 1.8, 20), (170, 330, 1.5, -40), (240, 280, 1.7, 60), (330, 260, 1.4, 10), (410, 300, 1.8, -20),
                      (450, 390, 1.5, 50), (440, 480, 1.7, -60), (100, 520, 1.4, 30), (520, 560, 1.6, 80), (60, 300, 1.3, -10),
                      (540, 200, 1.5, 40), (260, 180, 1.2, -30), (380, 150, 1.4, 70), (80, 620, 1.6, 10), (500, 660, 1.3, -50)])
    scene = [sky, light, beams, hills_, pagoda, ground, sakura_tree(70, 640, 1.3), sakura_tree(560, 620, 1.15, True),
             ellipse(300, 720, 140, 16, '#000000', opacity=0.07), swirl,
             hero(at(boy + G(sakura_pattern, opacity=0.9), 300, 730, 3.8)), petals]
    overlay = glints([(300, 170, 14), (160, 250, 9), (470, 260, 10), (520, 470, 7), (110, 470, 8)])
    return ''.join(scene), defs, overlay


# 3 琉生 童话的结局: the end of the fairy tale: out of the open storybook, the little prince and her
def card3():
    defs = (lin_grad('s', [(0, '#b8a8f0'), (0.5, '#f4c8e8'), (1, '#fde8d0')]) +
            rad_grad('glow', [(0, '#fffbe8', 0.95), (0.5, '#fff0c0', 0.45), (1, '#fff0c0', 0)]) +
            lin_grad('page', [(0, '#fffdf6'), (1, '#f4e8d4')]))
    sky = rect(0, 0, 600, 800, 'url(#s)')
    rainbow = ''.join(path('M40 420 Q300 60 560 420', stroke=c, stroke_width=14, opacity=0.45, transform=f'translate(0 {i * 14})')
                      for i, c in enumerate(['#f7a8a8', '#fcd0a0', '#fdf0a0', '#b8e6a0', '#a9d6f0', '#c8b8f0']))
    castle = G(rect(-90, -150, 180, 150, '#fdf0f6'), rect(-130, -210, 50, 210, '#fbe3ef'), rect(80, -210, 50, 210, '#fbe3ef'),
               rect(-30, -260, 60, 110, '#fdf0f6'),
               poly([(-138, -210), (-72, -210), (-105, -280)], '#b9a6ea'), poly([(72, -210), (138, -210), (105, -280)], '#b9a6ea'),
               poly([(-40, -260), (40, -260), (0, -340)], '#9b86c9'),
               path('M0 -340 L0 -370', stroke='#c9a27e', stroke_width=3), path('M0 -370 L22 -362 L0 -354 Z', fill='#f29bb8'),
               path('M-24 0 L-24 -60 Q0 -90 24 -60 L24 0 Z', fill='#c98aa8'),
               ''.join(rect(x, y, 16, 24, '#fff3b0', rx=8) for x, y in [(-114, -170), (96, -170), (-10, -220), (-60, -110), (44, -110)]),
               ''.join(rect(x, -160, 16, 14, '#fdf0f6') for x in range(-90, 90, 30)),
               transform=T(300, 430, 0.9))
    glow = circle(300, 360, 260, 'url(#glow)')
    clouds_ = cloud(90, 220, 1.2, '#ffffff', 0.85) + cloud(510, 260, 1.0, '#ffffff', 0.85) + cloud(300, 120, 0.8, '#ffffff', 0.7)
    book = G(path('M-300 0 Q-150 -40 0 0 Q150 -40 300 0 L300 160 Q150 120 0 160 Q-150 120 -300 160 Z', fill='#e2576f'),
             path('M-280 -10 Q-140 -50 0 -6 L0 150 Q-140 110 -280 150 Z', fill='url(#page)'),
             path('M280 -10 Q140 -50 0 -6 L0 150 Q140 110 280 150 Z', fill='url(#page)'),
             path('M0 -6 L0 150', stroke='#e8d8c0', stroke_width=3),
             path('M-240 30 Q-150 10 -40 30 M-240 60 Q-150 40 -40 60 M40 30 Q150 10 240 30 M40 60 Q150 40 240 60',
                  stroke='#e8dcc8', stroke_width=3, stroke_linecap='round'),
             transform=T(300, 640))
    vines = ''.join(path(f'M{x} 650 q-10 -40 10 -80 q20 -40 0 -80', stroke='#7fbf8a', stroke_width=5, stroke_linecap='round') +
                    ''.join(ellipse(x + dx, 650 + dy, 10, 6, '#8fcf9a', transform=f'rotate({r} {x + dx} {650 + dy})')
                            for dx, dy, r in [(8, -40, 30), (-8, -70, -30), (10, -110, 20)]) +
                    blossom(x, 490, 1.3, '#fde0ea', '#f29bb8') for x in (60, 540))
    crown = G(poly([(31, 14), (33, 2), (39, 9), (45, -2), (51, 9), (57, 2), (59, 14)], '#f5c84a'),
              circle(45, 5, 2, '#ef6f6f'), circle(37, 9, 1.4, '#8cc8ee'), circle(53, 9, 1.4, '#8cc8ee'))
    cape = path('M24 66 Q10 100 14 134 Q45 142 76 134 Q80 100 66 66 Z', fill='#e2576f') + \
        path('M22 70 Q10 100 14 134 L20 134 Q18 100 28 70 Z', fill='#c94459')
    boy = person(3, eyes='own', mouth='smile', blush=1.6, look=3, hat=crown, behind=cape,
                 arms=([(26, 69), (18, 86), (16, 98)], [(64, 69), (78, 76), (90, 74)]),
                 front=path('M16 98 L8 60', stroke='#f5c84a', stroke_width=2.6, stroke_linecap='round') +
                 star5(8, 58, 7, '#fde68a'))
    tiara = G(poly([(34, 15), (38, 6), (45, 11), (52, 6), (56, 15)], '#f5c84a'), circle(45, 10, 1.8, '#f29bb8'))
    her = person('h', outfit=('dress', dict(dress='#f9c6d6')), eyes='happy', mouth='smile', blush=1.3, look=-3, hat=tiara,
                 legs='none', arms=([(26, 69), (14, 80), (2, 76)], [(64, 69), (72, 90), (66, 100)]))
    her_skirt = path('M14 110 Q45 100 76 110 L86 142 Q45 150 4 142 Z', fill='#f9c6d6') + \
        path('M10 130 Q45 140 80 130', stroke='#ffffff', stroke_width=3, opacity=0.8)
    scene = [sky, rainbow, glow, clouds_, castle, stars([(120, 100, 6), (480, 120, 7), (420, 60, 4), (200, 60, 3)]),
             book, vines, hero(at(boy, 230, 680, 3.6), at(her_skirt + her, 390, 680, 3.2)),
             heart(310, 470, 1.6, '#f29bb8', 0.9), sparkle(302, 420, 10, '#ffffff')]
    overlay = glints([(300, 300, 15), (140, 400, 10), (470, 420, 11), (80, 560, 8), (520, 560, 9), (240, 160, 8)])
    return ''.join(scene), defs, overlay


# 4 隼人 约定的早餐: the breakfast he promised, served in the morning sun with his brother
def card4():
    defs = (lin_grad('s', [(0, '#fff6e6'), (1, '#fde8cf')]) +
            lin_grad('beam', [(0, '#fffbe0', 0.85), (1, '#fffbe0', 0)], x1='0%', y1='0%', x2='40%', y2='100%') +
            rad_grad('sunwin', [(0, '#ffffff', 1), (0.5, '#fff6c8', 0.7), (1, '#fff6c8', 0)]))
    room = rect(0, 0, 600, 800, 'url(#s)')
    win = G(rect(60, 60, 480, 300, '#cfe8fb'), circle(420, 150, 140, 'url(#sunwin)'), circle(420, 150, 40, '#fff6c8'),
            cloud(180, 140, 0.9), tree(140, 380, 1.4), tree(480, 390, 1.1),
            rect(60, 330, 480, 30, '#b8e6bd'),
            path('M300 60 L300 360 M60 210 L540 210', stroke='#ffffff', stroke_width=10),
            rect(60, 60, 480, 300, 'none', stroke='#ffffff', stroke_width=14, rx=6))
    curtains = path('M20 30 L120 30 Q100 200 110 390 L20 390 Z', fill='#f7c6d9') + \
        path('M580 30 L480 30 Q500 200 490 390 L580 390 Z', fill='#f7c6d9') + rect(10, 22, 580, 14, '#d9a77e', rx=7)
    beams = path('M120 60 L300 60 L520 800 L140 800 Z', fill='url(#beam)', opacity=0.6) + \
        path('M330 60 L520 60 L640 640 L480 800 Z', fill='url(#beam)', opacity=0.4)
    table = ellipse(300, 660, 300, 60, '#ffffff') + path('M0 660 L0 800 L600 800 L600 660 Z', fill='#ffffff') + \
        path('M0 690 ' + ' '.join('q30 26 60 0' for _ in range(10)), fill='#f7c6d9') + \
        ''.join(rect(x, 640, 6, 100, '#f9dbe6', opacity=0.6) for x in range(40, 600, 60))
    breakfast = plate(1.5, egg_fried(-14, -4, 1.0) + egg_fried(14, -2, 0.9) +
                      path('M-30 2 Q-22 -6 -14 2', stroke='#ef6f6f', stroke_width=5, stroke_linecap='round') +
                      circle(24, 4, 5, '#9fd8a8') + circle(30, 0, 4, '#b8e6a0'))
    toasts = G(toast(0, 0, 1.4, -8), toast(30, 6, 1.4, 10), transform=T(120, 640))
    juice = G(rect(-14, -44, 28, 48, '#ffffff', rx=4, opacity=0.8), rect(-12, -34, 24, 36, '#fcb860', rx=3),
              rect(-6, -60, 4, 30, '#f7a8c4', transform='rotate(10)'), transform=T(480, 650))
    vase = G(path('M-14 0 Q-18 -30 -8 -40 L8 -40 Q18 -30 14 0 Z', fill='#a9d6f0'),
             path('M0 -40 Q-10 -70 -20 -80 M0 -40 Q6 -80 12 -90 M0 -40 Q20 -60 30 -70', stroke='#7fbf8a', stroke_width=3),
             blossom(-20, -82, 1.3, '#fde68a', '#f0a868'), blossom(12, -92, 1.3, '#ffffff', '#f5c84a'),
             blossom(30, -72, 1.2, '#f7a8c4', '#ef6f6f'), transform=T(540, 640))
    bro = person('bro', eyes='star', mouth='teeth', blush=1.3, legs='none',
                 arms=([(26, 69), (16, 80), (14, 64)], [(64, 69), (76, 80), (78, 64)]),
                 front=G(path('M0 0 L0 -22', stroke='#d8d2e0', stroke_width=3, stroke_linecap='round'),
                         path('M-4 -22 L-4 -30 M0 -22 L0 -30 M4 -22 L4 -30', stroke='#d8d2e0', stroke_width=1.6),
                         transform=T(14, 64)))
    boy = person(4, outfit='apron4', eyes='own', mouth='teeth', blush=1.2, look=-2, tilt=-3, legs='none',
                 arms=([(26, 69), (20, 84), (36, 84)], [(64, 69), (72, 84), (56, 84)]),
                 front=G(breakfast, transform=T(46, 86, 0.42)) + G(steam(0, 0, 0.4), transform=T(46, 76)))
    scene = [room, win, curtains, beams, hero(at(bro, 150, 800, 2.7), at(boy, 350, 830, 3.9)), table, toasts, juice, vase,
             G(steam(0, 0, 1.0), transform=T(470, 600)), heart(250, 420, 1.6, '#f7a8c4', 0.8),
             bokeh(14, 12, 60, 60, 480, 200, ('#ffffff', '#fff6c8'), 6, 16, 0.4)]
    overlay = glints([(420, 150, 16), (180, 250, 9), (540, 430, 8), (90, 480, 8)])
    return ''.join(scene), defs, overlay


# 5 和真 一直在你身边: side by side on the bench by the lit cart at dusk, her hand in his
def card5():
    defs = (lin_grad('s', [(0, '#4a4a8a'), (0.45, '#a07ab0'), (0.8, '#f4a8a0'), (1, '#fcd0a8')]) +
            rad_grad('cartglow', [(0, '#fff0c0', 0.85), (0.5, '#ffd9a0', 0.35), (1, '#ffd9a0', 0)]) +
            rad_grad('ff', [(0, '#fff6a0', 1), (1, '#fff6a0', 0)]))
    sky = rect(0, 0, 600, 800, 'url(#s)')
    first_stars = stars([(80, 70, 6), (200, 40, 3), (330, 90, 4), (470, 50, 6), (560, 130, 3), (140, 160, 2.5)])
    moon_ = moon(480, 140, 26, '#fff6d6', '#6a5a98')
    park = path('M0 420 Q150 380 300 410 Q450 380 600 420 L600 800 L0 800 Z', fill='#5a6a8a') + \
        tree(60, 450, 1.6, '#6a7aa0', '#7a8ab0', '#5a5068') + tree(560, 440, 1.4, '#6a7aa0', '#7a8ab0', '#5a5068')
    ground = rect(0, 560, 600, 240, '#7a7090') + path('M0 560 Q300 540 600 560', stroke='#8a80a0', stroke_width=10)
    cart = G(stall(3, 1.0, 3), transform=T(150, 520, 0.85))
    lights = string_lights(20, 300, 300, 300, 16, 8, colors=('#fff1a8', '#f7a8c4', '#a9d6f0'), r=5)
    lamp = G(path('M0 0 L0 -280', stroke='#4a4460', stroke_width=8), path('M-20 -280 L20 -280 L14 -310 L-14 -310 Z', fill='#4a4460'),
             circle(0, -270, 14, '#fff3b0'), circle(0, -270, 70, 'url(#cartglow)'), transform=T(500, 600))
    glow = circle(160, 400, 240, 'url(#cartglow)')
    bench_ = bench(150, 690, 340, 1.0, '#c98a6e', '#a8705a')
    kaz = person(5, legs='sit', eyes='own', mouth='open', blush=1.5, look=3, tilt=5,
                 arms=([(26, 69), (18, 86), (20, 100)], [(64, 69), (74, 86), (84, 100)]))
    her = person('h', outfit=('dress', dict(dress='#f9c6d6')), legs='sit', eyes='happy', mouth='smile', blush=1.5, look=-3, tilt=-8,
                 arms=([(26, 69), (16, 86), (8, 100)], [(64, 69), (70, 88), (60, 100)]))
    hands = circle(322, 618, 13, SKIN) + path('M312 612 q10 -6 20 0', stroke=SKIN_SHADE, stroke_width=2.5)
    flies = ''.join(circle(x, y, 16, 'url(#ff)', opacity=0.6) + circle(x, y, 3.4, '#fff8c0') for x, y in
                    [(70, 540), (120, 640), (520, 520), (560, 660), (400, 460), (250, 470), (470, 720), (40, 720)])
    scene = [sky, first_stars, moon_, park, ground, glow, cart, lights, lamp, bench_,
             hero(at(kaz, 250, 760, 3.2), at(her, 392, 760, 3.1)), hands,
             heart(322, 330, 2.2, '#f7a8c4', 0.95), heart(288, 300, 1.2, '#f7a8c4', 0.7), flies]
    overlay = glints([(480, 140, 10), (330, 90, 8), (160, 360, 9), (520, 330, 11)])
    return ''.join(scene), defs, overlay


# 6 湊 为你画的风景: on the hill at golden hour, the landscape he painted for her
def card6():
    defs = (lin_grad('s', [(0, '#9ab8f0'), (0.45, '#f8c8d8'), (0.8, '#fde0b0'), (1, '#fff0c8')]) +
            rad_grad('sunglow', [(0, '#fffbe0', 1), (0.35, '#ffe8a8', 0.6), (1, '#ffe8a8', 0)]) +
            lin_grad('meadow', [(0, '#c8e8a8'), (1, '#a8d890')]))
    sky = rect(0, 0, 600, 800, 'url(#s)')
    sunset = circle(300, 420, 320, 'url(#sunglow)') + circle(300, 420, 56, '#fff6d0')
    light_rays = rays(300, 420, 14, 700, '#fffbe0', 0.14, 8, 5)
    far_hills = path('M0 430 Q120 380 240 420 Q380 360 600 410 L600 800 L0 800 Z', fill='#d8c8e8') + \
        path('M0 470 Q200 420 380 460 Q500 430 600 450 L600 800 L0 800 Z', fill='#c8dcc0')
    town = G(''.join(G(rect(-10, -20, 20, 20, c), path('M-14 -20 L0 -32 L14 -20 Z', fill='#d88a8a'), transform=T(x, 470))
                     for x, c in [(380, '#fff3e0'), (404, '#fde8d8'), (430, '#fff3e0'), (456, '#fde8d8')]))
    meadow = path('M0 560 Q300 500 600 560 L600 800 L0 800 Z', fill='url(#meadow)')
    flowers_ = flowers(66, 40, 20, 580, 560, 200, ('#f7a8c4', '#fde68a', '#ffffff', '#b9a6ea', '#f0a868'))
    painting = G(rect(0, 0, 190, 150, '#fff0d8'), circle(95, 90, 30, '#fff6c0'),
                 path('M0 96 Q50 70 95 90 Q140 66 190 90 L190 150 L0 150 Z', fill='#c8dcc0'),
                 path('M0 118 Q95 96 190 118 L190 150 L0 150 Z', fill='#a8d890'),
                 G(stall(3, 0.16), transform=T(70, 122)),
                 G(person('h', legs='none', shadow=False, eyes='happy'), transform='translate(100 86) scale(0.32)'),
                 heart(150, 40, 1.0, '#f29bb8', 0.9), ''.join(circle(x, 136, 2.4, c) for x, c in
                                                              [(20, '#f7a8c4'), (40, '#fde68a'), (150, '#ffffff'), (170, '#f7a8c4')]))
    e = easel(420, 760, 1.3, canvas_w=190, canvas_h=150, picture=painting)
    boy = person(6, eyes='own', mouth='smile', blush=1.7, look=4, tilt=3,
                 arms=([(26, 69), (18, 86), (16, 98)], [(64, 69), (80, 66), (94, 58)]),
                 front=G(brush(0.55, 40, '#f29bb8'), transform=T(16, 98)))
    palette = G(path('M-30 -4 Q-34 -26 -6 -26 Q26 -26 30 -6 Q32 10 14 12 Q4 12 6 20 Q6 28 -10 26 Q-28 22 -30 -4 Z',
                     fill='#e8c9a4'),
                circle(-18, -6, 5, '#ef6f6f'), circle(-6, -16, 5, '#f5d77a'), circle(10, -16, 5, '#8cc8ee'),
                circle(-18, 10, 5, '#9fd8a8'), transform=T(120, 740, 1.2, -20))
    wind_petals = ''.join(petal(x, y, s, r, c) for x, y, s, r, c in
                          [(80, 300, 1.6, 20, '#fbd3e0'), (160, 230, 1.3, -30, '#ffffff'), (520, 280, 1.5, 40, '#fde68a'),
                           (470, 200, 1.2, 10, '#fbd3e0'), (60, 470, 1.4, 60, '#ffffff'), (560, 520, 1.3, -50, '#fbd3e0'),
                           (230, 150, 1.1, 30, '#fde68a')])
    scene = [sky, light_rays, sunset, far_hills, town, meadow, flowers_,
             hero(at(boy, 180, 780, 3.7)), e, palette, wind_petals,
             heart(420, 390, 1.8, '#f7a8c4', 0.9), heart(460, 360, 1.1, '#f7a8c4', 0.7)]
    overlay = glints([(300, 420, 18), (120, 200, 9), (500, 160, 10), (540, 420, 8), (90, 420, 7)])
    return ''.join(scene), defs, overlay
