#!/usr/bin/env python3
"""Draws the pictures of the documentation and tasks panels as 16x16 SVG in the palette of the
tool pictures and writes each folder's index.txt: share/icons/frmDocumentation/ImgIconos (the
formatting band) and share/icons/frmTasks/imgToolbar, imgIconos (the task tools and the
pictures of the task grid and of the priority pop-up)."""
import os

ROOT = os.path.join(os.path.dirname(__file__), '..', 'share', 'icons')
DARK, LIGHT, BLUE, GREEN, RED, YELLOW, GRAY = '#2e3436', '#eef3fa', '#3465a4', '#4e9a06', '#cc0000', '#edd400', '#888a85'


def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
            + body + '</svg>\n')


def letter(ch, extra=''):
    return (f'<text x="8" y="12.5" font-family="DejaVu Serif, serif" font-size="12" text-anchor="middle" '
            f'fill="{DARK}" {extra}>{ch}</text>')


def lines(xs):
    return ''.join(f'<path d="M{a} {y}H{b}" stroke="{DARK}" stroke-width="1.5"/>' for (a, b), y in zip(xs, (3, 6, 9, 12)))


PAGE = f'<path d="M3.5 1.5H10L12.5 4V14.5H3.5Z" fill="{LIGHT}" stroke="{DARK}"/>'
CLIP = (f'<rect x="2.5" y="2.5" width="11" height="12" rx="1" fill="{YELLOW}" stroke="{DARK}"/>'
        f'<rect x="5.5" y="1.5" width="5" height="3" fill="{GRAY}" stroke="{DARK}"/>')
STAR = f'<path d="M12 8.5L13 11H15.5L13.5 12.5L14.5 15L12 13.5L9.5 15L10.5 12.5L8.5 11H11Z" fill="{YELLOW}" stroke="{DARK}" stroke-width="0.5"/>'
FLAG = f'<path d="M3.5 14.5V1.5M3.5 2H12L10 5L12 8H3.5" fill="{BLUE}" stroke="{DARK}"/>'

DOCUMENTATION = {
    'ID_SetDefaultForDisplay': FLAG + STAR,
    'ID_Cut': f'<circle cx="4.5" cy="12" r="2" fill="none" stroke="{DARK}"/><circle cx="11.5" cy="12" r="2" fill="none" stroke="{DARK}"/>'
              f'<path d="M5.5 10.5L11 1.5M10.5 10.5L5 1.5" stroke="{DARK}"/>',
    'ID_Copy': f'<rect x="1.5" y="1.5" width="8" height="10" fill="{LIGHT}" stroke="{DARK}"/>'
               f'<rect x="6.5" y="4.5" width="8" height="10" fill="{LIGHT}" stroke="{DARK}"/>',
    'ID_Paste': CLIP + f'<rect x="6.5" y="6.5" width="8" height="8" fill="{LIGHT}" stroke="{DARK}"/>',
    'ID_Bold': letter('B', 'font-weight="bold"'),
    'ID_Italic': letter('I', 'font-style="italic"'),
    'ID_Underline': letter('U') + f'<path d="M3 15H13" stroke="{DARK}"/>',
    'ID_FontColor': letter('A') + f'<rect x="2" y="13.5" width="12" height="2" fill="{RED}"/>',
    'ID_Left': lines(((2, 14), (2, 10), (2, 14), (2, 9))),
    'ID_Center': lines(((2, 14), (4, 12), (2, 14), (5, 11))),
    'ID_Right': lines(((2, 14), (6, 14), (2, 14), (7, 14))),
    'ID_Find': f'<circle cx="6.5" cy="6.5" r="4" fill="{LIGHT}" stroke="{DARK}" stroke-width="1.5"/>'
               f'<path d="M9.5 9.5L14.5 14.5" stroke="{DARK}" stroke-width="2"/>',
}

TASK = PAGE + f'<path d="M5 8L7 10.5L11 5.5" fill="none" stroke="{GREEN}" stroke-width="2"/>'
TASKS_TOOLBAR = {
    'ID_NewTask': PAGE + f'<path d="M12 9V15M9 12H15" stroke="{GREEN}" stroke-width="2"/>',
    'ID_DeleteTask': PAGE + f'<path d="M9.5 9.5L14.5 14.5M14.5 9.5L9.5 14.5" stroke="{RED}" stroke-width="2"/>',
}
TASKS_CELLS = {
    'Date': f'<rect x="1.5" y="2.5" width="13" height="12" fill="{LIGHT}" stroke="{DARK}"/>'
            f'<rect x="1.5" y="2.5" width="13" height="3" fill="{RED}" stroke="{DARK}"/>'
            f'<path d="M4 8.5H6M7 8.5H9M10 8.5H12M4 11.5H6M7 11.5H9" stroke="{DARK}"/>',
    'Task': TASK,
    'TaskNotComplete': PAGE + f'<path d="M5.5 6.5H10.5M5.5 9H10.5M5.5 11.5H9" stroke="{GRAY}"/>',
    'User': f'<circle cx="8" cy="4.5" r="3" fill="{YELLOW}" stroke="{DARK}"/>'
            f'<path d="M2.5 15C2.5 10 5 8.5 8 8.5S13.5 10 13.5 15Z" fill="{BLUE}" stroke="{DARK}"/>',
    'Subject': f'<rect x="1.5" y="3.5" width="13" height="9" fill="{LIGHT}" stroke="{DARK}"/>'
               f'<path d="M4 6.5H12M4 9.5H9" stroke="{BLUE}" stroke-width="1.5"/>',
    'Comments': f'<path d="M1.5 2.5H14.5V10.5H7L3.5 13.5V10.5H1.5Z" fill="{LIGHT}" stroke="{DARK}"/>'
                f'<path d="M4 5.5H12M4 8H10" stroke="{DARK}"/>',
    'Normal': f'<circle cx="8" cy="8" r="4.5" fill="{GREEN}" stroke="{DARK}"/>',
    'High': f'<path d="M8 1.5V10" stroke="{RED}" stroke-width="3"/><circle cx="8" cy="13.5" r="1.7" fill="{RED}"/>',
    'Low': f'<path d="M8 1.5V13M3.5 9L8 14L12.5 9" fill="none" stroke="{BLUE}" stroke-width="2.5"/>',
}


def write(folder, pictures):
    path = os.path.join(ROOT, folder)
    os.makedirs(path, exist_ok=True)
    for key, body in pictures.items():
        with open(os.path.join(path, key + '.svg'), 'w') as f:
            f.write(svg(body))
    with open(os.path.join(path, 'index.txt'), 'w') as f:
        f.write('\n'.join(pictures) + '\n')


write(os.path.join('frmDocumentation', 'ImgIconos'), DOCUMENTATION)
write(os.path.join('frmTasks', 'imgToolbar'), TASKS_TOOLBAR)
write(os.path.join('frmTasks', 'imgIconos'), TASKS_CELLS)
