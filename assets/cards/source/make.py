"""Writes the 46 card pictures (assets/cards/g-<code><k>.svg) from the scenes in cards_*.py.

    python3 make.py            write every card
    python3 make.py n1 ssr2    write only those cards
"""

import os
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
COUNTS = {'n': 21, 'r': 15, 'sr': 4, 'ssr': 6}
MODULES = {'n': cards_n, 'r': cards_r, 'sr': cards_sr, 'ssr': cards_ssr}


def build(code, k):
    fn = getattr(MODULES[code], f'card{k}', None)
    if fn is None:
        return None
    res = fn()
    if isinstance(res, str):
        res = (res, '', '')
    scene, defs, overlay = (tuple(res) + ('', ''))[:3]
    return frames.card(code, scene, defs, overlay)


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
