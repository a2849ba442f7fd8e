"""The six boys' room screens (looks room.k1 .. room.k6, 640x1138, cut to the screen's shape):
each shows where his talks take place, the heroine's cart in the park that brings him, at his
own time of day and weather, with things of his own from his story around the place he stands.

    python3 rooms.py        writes assets/looks/room.k1.svg .. room.k6.svg
"""

import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, '..', '..', 'cards', 'source'))

from art import (G, n, T, rect, circle, ellipse, path, line, cloud, tree, bush, bench, lin_grad, sun,  # noqa: E402
                 heart, sparkle, kitten, stone_lantern, string_lights, swing_seat, book_closed, book_open, umbrella, easel, sketchbook, pencil, brush,
                 bento, fan, ball, basketball, flowers, grass_tufts, rain, darker, lighter)
import carts  # noqa: E402

W, H = 640, 1138
GROUND = 640   # where the grass meets the far trees
CART_FLOOR = 700


def sky(id_, top, bottom):
    return lin_grad(id_, [(0, top), (1, bottom)])


def park(id_, top, bottom, grass='#c9eab8', near='#bfe3ad', path_c='#f3e2c2', trees=('#9fd8a8', '#b8e6bd')):
    """Sky, far trees, grass and the park path: the place every room stands in."""
    leaf, leaf2 = trees
    return ''.join([
        rect(0, 0, W, H, f'url(#{id_})'),
        tree(40, GROUND + 10, 1.3, leaf, leaf2), tree(600, GROUND + 6, 1.4, leaf, leaf2), tree(470, GROUND, 0.9, leaf, leaf2),
        bush(250, GROUND + 2, 1.2, leaf, leaf2), bush(390, GROUND + 4, 1.0, leaf, leaf2),
        rect(0, GROUND, W, H - GROUND, grass),
        path(f'M0 {GROUND + 40} Q320 {GROUND + 10} 640 {GROUND + 40} L640 {GROUND + 60} Q320 {GROUND + 34} 0 {GROUND + 60} Z',
             fill=near, opacity=0.8),
        path(f'M0 {H} L0 860 Q320 790 640 860 L640 {H} Z', fill=path_c),
        path('M0 880 Q320 812 640 880', stroke=darker(path_c, 0.92), stroke_width=3, opacity=0.6),
    ])


def cart(c, shade=None):
    body = carts.cart_at(c, 1, 132, CART_FLOOR, 1.0)
    if shade:
        body += carts.cart_at(c, 1, 132, CART_FLOOR, 1.0).replace('<g ', f'<g opacity="0" ', 1)
    return body


def frog(x, y, s=1.0):
    """Boy 1's toy frog, his favourite prank."""
    return G(ellipse(0, 0, 16, 11, '#8fd48a'), circle(-8, -10, 6, '#8fd48a'), circle(8, -10, 6, '#8fd48a'),
             circle(-8, -10, 3.4, '#ffffff'), circle(8, -10, 3.4, '#ffffff'), circle(-8, -10, 1.8, '#4a3848'),
             circle(8, -10, 1.8, '#4a3848'), path('M-6 3 Q0 7 6 3', stroke='#4a8a48', stroke_width=1.6, stroke_linecap='round'),
             ellipse(-14, 9, 6, 3, '#7cc478'), ellipse(14, 9, 6, 3, '#7cc478'), transform=T(x, y, s))


def backpack(x, y, s=1.0, c='#ef6f6f'):
    return G(rect(-30, -70, 60, 74, c, rx=16), rect(-22, -30, 44, 28, darker(c, 0.88), rx=8),
             path('M-20 -66 Q0 -90 20 -66', stroke=darker(c, 0.8), stroke_width=6, stroke_linecap='round'),
             rect(-4, -26, 8, 6, '#f6d9a8', rx=2), ellipse(0, 6, 34, 5, '#000000', opacity=0.08), transform=T(x, y, s))


def pepper(x, y, s=1.0, r=0):
    return G(path('M-8 -10 Q-14 4 -4 14 Q4 18 10 8 Q14 -4 6 -12 Q0 -14 -8 -10 Z', fill='#6cbf5a'),
             path('M-2 -12 Q-2 -20 4 -22', stroke='#4a8a48', stroke_width=3, stroke_linecap='round'),
             path('M-4 -4 Q-6 4 -2 10', stroke='#9ad88a', stroke_width=2, stroke_linecap='round'), transform=T(x, y, s, r))


def slide(x, y, s=1.0):
    """The playground's slide behind the cart, where he runs off to."""
    return G(path('M-70 0 L-60 -150 M-30 0 L-20 -150', stroke='#8cc8ee', stroke_width=8, stroke_linecap='round'),
             path('M-64 -120 L-24 -120 M-62 -90 L-26 -90 M-60 -60 L-28 -60 M-58 -30 L-30 -30', stroke='#8cc8ee',
                  stroke_width=5),
             rect(-72, -160, 60, 14, '#f6cf6a', rx=5),
             path('M-18 -154 Q30 -120 40 -30 Q44 -6 80 0 L80 -14 Q56 -18 54 -34 Q44 -124 -14 -166 Z', fill='#ef8f8f'),
             transform=T(x, y, s))


def room1():
    # Sunny afternoon at the bread cart; his school bag thrown on the grass, the toy frog he
    # scares people with on top, and the peppers he picked out of his lunch.
    d = sky('sk1', '#a9dcfb', '#eef8ff')
    return d, ''.join([
        park('sk1', '#a9dcfb', '#eef8ff'), sun(560, 150, 46), cloud(150, 160, 1.2), cloud(420, 250, 0.8),
        slide(560, GROUND + 6),
        G(path('M0 0 L60 14 L18 22 Z', fill='#ffffff', stroke='#d8d2e0', stroke_width=2) +
          path('M18 22 L24 10 L60 14', fill='#eef2fb', stroke='#d8d2e0', stroke_width=2) +
          path('M-10 8 q-30 10 -60 -4', stroke='#ffffff', stroke_width=2, stroke_dasharray='6 6'), transform=T(330, 360, 1.2, -12)),
        cart(1),
        backpack(555, 800, 1.6), frog(555, 690, 1.5),
        G(bento(1.5), transform=T(80, 800)), pepper(150, 812, 1.4, 30), pepper(176, 798, 1.2, -20),
        grass_tufts(3, 8, 20, 720, 600, 140), sparkle(610, 620, 8), sparkle(80, 420, 6),
    ])


def hydrangea(x, y, s=1.0, c='#9fb7ee', c2='#c3b3ef'):
    petals = ''.join(circle(px, py, 9, c if i % 2 else c2) for i, (px, py) in enumerate(
        [(-18, -6), (-8, -16), (6, -18), (18, -8), (-12, 6), (2, -4), (14, 6), (-2, 10)]))
    return G(circle(-26, 18, 14, '#8fc8a0'), circle(26, 18, 14, '#8fc8a0'), circle(0, 22, 16, '#9fd8a8'),
             petals, ''.join(circle(px, py, 1.6, '#ffffff') for px, py in [(-8, -16), (14, 6), (-12, 6), (6, -18)]),
             transform=T(x, y, s))


def carved_doll(x, y, s=1.0):
    """The little wooden figure he carved and gave her."""
    wood, dark = '#d9a77e', '#b98a66'
    return G(ellipse(0, 2, 14, 4, '#000000', opacity=0.1), path('M-10 0 L-7 -26 L7 -26 L10 0 Z', fill=wood),
             circle(0, -34, 9, wood), path('M-7 -26 L7 -26', stroke=dark, stroke_width=2),
             path('M-4 -36 l2 0 M3 -36 l2 0 M-2 -30 q2 2 4 0', stroke=dark, stroke_width=1.4, stroke_linecap='round'),
             path('M-6 -14 L6 -14', stroke=dark, stroke_width=1.5), transform=T(x, y, s))


def room2():
    # A rainy-season afternoon: soft rain over the hydrangeas, his oiled-paper umbrella open
    # against the cart, the wooden doll he carved on the counter, his dancer's fan on the bench.
    d = sky('sk2', '#b9c6e4', '#e9eef8')
    return d, ''.join([
        park('sk2', '#b9c6e4', '#e9eef8', grass='#c2e2c0', near='#b4d8b8', trees=('#8fc8a8', '#a9d8bb')),
        cloud(140, 150, 1.4, '#f4f6fb'), cloud(470, 210, 1.1, '#f4f6fb'),
        cart(1),
        G(stone_lantern(1.3), transform=T(600, GROUND + 10)),
        carved_doll(200, 578, 1.4),
        hydrangea(470, 700, 1.6), hydrangea(600, 720, 1.4, '#c3b3ef', '#9fb7ee'), hydrangea(40, 770, 1.3),
        G(umbrella(1.5, -18, '#4f5f9e', wagasa=True), transform=T(545, 790)),
        G(fan(1.3, -10), transform=T(120, 850)),
        rain(0, 0, 640, 900, 36, seed=5, color='#ffffff', op=0.55),
    ])


def room3():
    # The crepe cart by the big tree where he reads alone: his ghost-story book open on the
    # bench, more books stacked by it, the bear whose ribbon she helped him choose, and the
    # park cat he is learning to stroke.
    d = sky('sk3', '#d9cdf6', '#f7f3ff')
    return d, ''.join([
        park('sk3', '#d9cdf6', '#f7f3ff', trees=('#a9d8b0', '#c4e8c4')), cloud(160, 140, 1.1), cloud(460, 230, 0.9),
        tree(590, GROUND + 30, 2.4, '#a9d8b0', '#c4e8c4'),
        cart(2),
        bench(436, 810, 200, 0.95, '#d9b08a', '#b98a66'),
        G(book_open(80, 50, '#2f3f73'), transform=T(500, 676)),
        G(book_closed(38, 48, '#6f5c9b'), transform=T(580, 646)), G(book_closed(38, 44, '#e2576f'), transform=T(584, 604, r=-4)),
        G(kitten(1.7, '#f0c08a', '#d9955a'), transform=T(90, 800)),
        G(ellipse(0, 12, 26, 22, '#d9a77e'), circle(0, -20, 17, '#d9a77e'), circle(-14, -34, 7, '#d9a77e'),
          circle(14, -34, 7, '#d9a77e'), circle(-6, -22, 2, '#4a3848'), circle(6, -22, 2, '#4a3848'),
          ellipse(0, -14, 6, 4, '#f0d2b0'), path('M-12 -4 L12 -4 L8 4 L0 -2 L-8 4 Z', fill='#e2576f'),
          ellipse(0, 14, 14, 12, '#f0d2b0'), transform=T(530, 760, 1.2)),
        sparkle(420, 420, 7), sparkle(70, 360, 5),
    ])


def hoop(x, y, s=1.0):
    return G(rect(-5, -220, 10, 220, '#c9c3cc', rx=4), rect(-44, -280, 88, 60, '#ffffff', rx=6, stroke='#d0c8d8', stroke_width=4),
             rect(-18, -262, 36, 26, 'none', stroke='#ef8f6f', stroke_width=3),
             ellipse(0, -222, 24, 6, 'none', stroke='#ef7f4f', stroke_width=4),
             path('M-22 -220 L-14 -190 M-8 -218 L-6 -188 M8 -218 L6 -188 M22 -220 L14 -190 M-16 -200 L16 -200',
                  stroke='#ffffff', stroke_width=2),
             transform=T(x, y, s))


def sports_bag(x, y, s=1.0, c='#3d7f5f'):
    return G(ellipse(0, 4, 64, 7, '#000000', opacity=0.08), rect(-60, -46, 120, 50, c, rx=22),
             rect(-50, -36, 100, 8, '#ffffff', rx=4, opacity=0.7), path('M-30 -44 Q0 -78 30 -44', stroke=darker(c, 0.8),
                                                                        stroke_width=6, stroke_linecap='round'),
             transform=T(x, y, s))


def grocery_bag(x, y, s=1.0):
    return G(path('M12 -64 L20 -110 M24 -64 L40 -104', stroke='#6cbf5a', stroke_width=7, stroke_linecap='round'),
             path('M12 -64 L16 -86 M24 -64 L30 -84', stroke='#ffffff', stroke_width=7, stroke_linecap='round'),
             path('M-8 -70 L-16 -96', stroke='#f0904a', stroke_width=8, stroke_linecap='round'),
             path('M-34 -70 L34 -70 L28 0 L-28 0 Z', fill='#f3efe6', stroke='#d9cfc0', stroke_width=2),
             path('M-20 -70 Q-20 -90 -8 -90 M20 -70 Q20 -90 8 -90', stroke='#d9cfc0', stroke_width=3),
             heart(0, -40, 0.9, '#f29bb8', 0.7), transform=T(x, y, s))


def room4():
    # Late afternoon by the crepe cart, the park's basketball court behind: his team's ball on
    # the grass, his sports bag, and the shopping for his little brother's dinner.
    d = sky('sk4', '#f8c6a0', '#fdeedd')
    return d, ''.join([
        park('sk4', '#f8c6a0', '#fdeedd', grass='#cfe6b2', near='#c2dca6', path_c='#f2dcb8'),
        sun(520, 300, 60, '#ffd88a', '#ffefc8'), cloud(140, 180, 1.1, '#fff6ee'),
        rect(400, GROUND - 8, 240, 40, '#e6b28a', opacity=0.6), hoop(560, GROUND + 20, 1.0),
        cart(2),
        G(basketball(34), transform=T(480, 800)),
        sports_bag(575, 810, 1.2), grocery_bag(90, 830, 1.5),
    ])


def test_paper(x, y, s=1.0, r=0):
    return G(rect(-34, -44, 68, 88, '#ffffff', rx=3, stroke='#e0d8d0', stroke_width=2),
             path('M-24 -26 L10 -26 M-24 -12 L16 -12 M-24 2 L6 2 M-24 16 L14 16', stroke='#c8d0e0', stroke_width=3,
                  stroke_linecap='round'),
             circle(14, -20, 16, 'none', stroke='#ef5f5f', stroke_width=3),
             path('M6 -22 L6 -12 M11 -16 a3 4 0 1 0 0.1 0 M19 -16 a3 4 0 1 0 0.1 0', stroke='#ef5f5f', stroke_width=2),
             transform=T(x, y, s, r))


def headphones(x, y, s=1.0):
    return G(path('M-26 0 Q-26 -34 0 -34 Q26 -34 26 0', stroke='#8cc8ee', stroke_width=6, stroke_linecap='round'),
             rect(-34, -8, 16, 24, '#6fa8d6', rx=7), rect(18, -8, 16, 24, '#6fa8d6', rx=7),
             path('M34 10 Q60 30 40 44', stroke='#8a8290', stroke_width=2), rect(32, 40, 18, 26, '#f0a868', rx=4),
             transform=T(x, y, s))


def goal(x, y, s=1.0):
    """The football club's goal on the field behind the cart."""
    net = ''.join(path(f'M{-80 + i * 20} -90 L{-80 + i * 20} 0', stroke='#ffffff', stroke_width=1.2, opacity=0.7)
                  for i in range(1, 8))
    net += ''.join(path(f'M-80 {-90 + j * 18} L80 {-90 + j * 18}', stroke='#ffffff', stroke_width=1.2, opacity=0.7)
                   for j in range(1, 5))
    return G(net, path('M-80 0 L-80 -90 L80 -90 L80 0', stroke='#ffffff', stroke_width=6, stroke_linejoin='round'),
             transform=T(x, y, s))


def room5():
    # A bright day at the taiyaki cart: the football he brings from the club, his full-marks
    # test laid out to show her, the music he lends her, and the cat with white socks.
    d = sky('sk5', '#aee0fa', '#f2faff')
    return d, ''.join([
        park('sk5', '#aee0fa', '#f2faff'), sun(110, 140, 44), cloud(420, 150, 1.2), cloud(560, 300, 0.7),
        goal(540, GROUND + 14),
        flowers(7, 12, 0, 650, 640, 90),
        cart(3),
        G(ball(32), transform=T(480, 800)),
        test_paper(585, 720, 1.3, 8), headphones(570, 830, 1.2),
        G(kitten(1.6, '#f3efe6', '#c9c0b0', True), transform=T(84, 810)),
        ellipse(62, 850, 7, 4, '#ffffff'), ellipse(112, 850, 7, 4, '#ffffff'),
    ])


def painting():
    """His picture of the sky over the place they met."""
    return (rect(0, 0, 150, 120, 'url(#sk6p)') + circle(112, 84, 16, '#ffd88a') +
            path('M0 96 Q40 84 80 94 Q120 104 150 92 L150 120 L0 120 Z', fill='#b9a6e8') +
            carts.cart_at(3, 1, 50, 112, 0.18, goods=False, shadow=False) + cloud(40, 30, 0.4, '#ffffff'))


def gem_charm(x, y, s=1.0):
    return G(circle(0, -30, 6, 'none', stroke='#c9c3cc', stroke_width=2), path('M0 -24 L0 -14', stroke='#c9c3cc', stroke_width=2),
             path('M0 -14 L10 -4 L0 14 L-10 -4 Z', fill='#3f6fd0'), path('M0 -14 L4 -4 L0 14 Z', fill='#6f9ef0'),
             sparkle(6, -8, 3, '#ffffff'), transform=T(x, y, s))


def room6():
    # Dusk at the taiyaki cart: his easel with the sky he painted for her, the sketchbook he
    # draws in as he goes, the blue stone on his key ring, the cat asleep at his feet.
    d = sky('sk6', '#c8b6ee', '#fbd9cf') + lin_grad('sk6p', [(0, '#9fb0ee'), (1, '#f9c9b8')])
    return d, ''.join([
        park('sk6', '#c8b6ee', '#fbd9cf', grass='#c6e2c0', near='#b8d8b6', trees=('#9fcfb0', '#b8e0c4')),
        circle(520, 240, 60, '#ffd88a', opacity=0.8), cloud(170, 170, 1.0, '#fff4f0'),
        rect(0, GROUND - 70, W, 40, '#a9bfe8'), rect(0, GROUND - 70, W, 4, '#ffffff', opacity=0.6),
        path(f'M380 {GROUND - 56} l40 0 M460 {GROUND - 46} l30 0 M120 {GROUND - 50} l36 0', stroke='#ffffff',
             stroke_width=2.4, stroke_linecap='round', opacity=0.8),
        sparkle(90, 90, 5, '#fff6c8'), sparkle(330, 60, 4, '#fff6c8'),
        cart(3),
        easel(545, 820, 1.15, picture=painting()),
        G(sketchbook(90, 62, '#6f5c9b', drawing=path('M-30 40 Q0 10 30 40', stroke='#b9a6e8', stroke_width=3)),
          transform=T(90, 800, r=-8)),
        G(pencil(1.4, 30), transform=T(160, 830)), G(brush(1.4, -20), transform=T(40, 850)),
        G(kitten(1.5, '#c9c3cc', '#a9a2b0'), transform=T(420, 840)),
        gem_charm(200, 590, 1.5),
    ])


ROOMS = {1: room1, 2: room2, 3: room3, 4: room4, 5: room5, 6: room6}


def svg(k):
    defs, body = ROOMS[k]()
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}" '
            f'preserveAspectRatio="xMidYMid slice"><defs>{defs}</defs>{body}</svg>')


def write_all(out_dir):
    names = []
    for k in ROOMS:
        name = f'room.k{k}.svg'
        with open(os.path.join(out_dir, name), 'w', encoding='utf-8') as f:
            f.write(svg(k) + '\n')
        names.append(name)
    return names


if __name__ == '__main__':
    for name in write_all(os.path.join(HERE, '..')):
        print(name)
