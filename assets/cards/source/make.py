"""Writes the 46 card pictures (assets/cards/g-<code><k>.svg) from the scenes in cards_*.py.

    python3 make.py            write every card
    python3 make.py n1 ssr2    write only those cards
"""

import os
import re
import sys

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import frames  # noqa: E402
import cards_n  # noqa: E402
import cards_r  # noqa: E402
import cards_sr  # noqa: E402
import cards_ssr  # noqa: E402

OUT = os.path.dirname(HERE)

# Per card: the light that falls on the people (x, y, colour) and the foreground in front of them.
LIGHT = {
    'n1': ((520, 170, '#fff1c4'), 'grass'), 'n2': ((300, 240, '#fff6e0'), 'petals'),
    'n3': ((180, 180, '#fff3c0'), 'room'), 'n4': ((480, 120, '#fff1c4'), 'leaves'),
    'n5': ((500, 100, '#fff1c4'), 'flowers'), 'n6': ((480, 140, '#fff1c4'), 'grass'),
    'n7': ((480, 120, '#fff1c4'), 'leaves'), 'n8': ((300, 200, '#fff6e0'), 'room'),
    'n9': ((150, 150, '#fff3c0'), 'room'), 'n10': ((480, 120, '#fff1c4'), 'leaves'),
    'n11': ((300, 100, '#ffe6b0'), 'bokeh'), 'n12': ((450, 200, '#fff3d6'), 'room'),
    'n13': ((300, 200, '#ffd9a0'), 'bokeh'), 'n14': ((470, 440, '#ffd9a0'), 'leaves'),
    'n15': ((450, 180, '#fff3d6'), 'room'), 'n16': ((300, 80, '#ffe6b0'), 'room'),
    'n17': ((480, 120, '#fff1c4'), 'flowers'), 'n18': ((150, 400, '#ffe6b0'), 'room'),
    'n19': ((480, 100, '#fff1c4'), 'grass'), 'n20': ((300, 100, '#eef4ff'), 'rain'),
    'n21': ((450, 150, '#fff3d6'), 'room'),
    'r1': ((120, 380, '#ffd9b0'), 'grass'), 'r2': ((300, 60, '#ffd9a0'), 'room'),
    'r3': ((150, 150, '#fff3d6'), 'room'), 'r4': ((300, 520, '#ffc890'), 'leaves'),
    'r5': ((450, 80, '#fff0c8'), 'stage'), 'r6': ((480, 120, '#fff1c4'), 'grass'),
    'r7': ((300, 60, '#fff6e0'), 'confetti'), 'r8': ((480, 200, '#ffd9b0'), 'flowers'),
    'r9': ((450, 150, '#fff3d6'), 'petals'), 'r10': ((300, 200, '#ffd6a0'), 'bokeh'),
    'r11': ((300, 220, '#ffc890'), 'bokeh'), 'r12': ((300, 480, '#ffe6b0'), 'confetti'),
    'r13': ((480, 120, '#fff6d0'), 'rain'), 'r14': ((250, 420, '#ffe0a8'), 'snow'),
    'r15': ((450, 150, '#fff3d6'), 'sparks'),
    'sr1': ((300, 560, '#ffc890'), 'leaves'), 'sr2': ((300, 40, '#fff0c8'), 'petals'),
    'sr3': ((150, 150, '#fff3d6'), 'room'), 'sr4': ((300, 60, '#fff3c0'), 'confetti'),
    'ssr1': ((450, 150, '#e8eeff'), 'bokeh'), 'ssr2': ((450, 120, '#fff0f4'), 'petals'),
    'ssr3': ((300, 380, '#fff3c0'), 'sparks'), 'ssr4': ((450, 150, '#fff3d0'), 'room'),
    'ssr5': ((500, 330, '#ffe0a8'), 'bokeh'), 'ssr6': ((480, 260, '#ffd9a0'), 'flowers'),
}
COUNTS = {'n': 21, 'r': 15, 'sr': 4, 'ssr': 6}
MODULES = {'n': cards_n, 'r': cards_r, 'sr': cards_sr, 'ssr': cards_ssr}

# Where a card's thumbnails centre when its main head is not the largest figure's (a pair, a ride).
THUMB = {'n19': (270, 360, 90), 'r4': (300, 394, 100), 'r10': (300, 383, 105), 'ssr1': (300, 407, 95),
         'ssr3': (300, 284, 100), 'ssr5': (320, 408, 95)}


def build(code, k):
    fn = getattr(MODULES[code], f'card{k}', None)
    if fn is None:
        return None
    res = fn()
    name = f'{code}{k}'
    if isinstance(res, str):
        res = (res, '', '')
    scene, defs, overlay = (tuple(res) + ('', ''))[:3]
    if name in LIGHT:
        (lx, ly, lc), fg = LIGHT[name]
        scene = re.sub(r'<!--fig [^>]*-->', f'<!--fig {lx} {ly} {lc} {fg}-->', scene)
    seed = {'n': 100, 'r': 200, 'sr': 300, 'ssr': 400}[code] + k
    svg = frames.card(code, scene, defs, overlay, seed)
    if name in THUMB:
        svg = re.sub(r'data-thumb="[^"]*"', 'data-thumb="%d %d %d"' % THUMB[name], svg, count=1)
    return svg


def main(argv):
    wanted = set(argv)
    for code, count in COUNTS.items():
        for k in range(1, count + 1):
            name = f'{code}{k}'
            if wanted and name not in wanted and code not in wanted:
                continue
            svg = build(code, k)
            if svg is None:
                continue
            with open(os.path.join(OUT, f'g-{name}.svg'), 'w', encoding='utf-8') as f:
                f.write(svg + '\n')
            print(f'g-{name}.svg {len(svg)}')


if __name__ == '__main__':
    main(sys.argv[1:])
