#!/usr/bin/env python3
"""Draws the pictures of the entity property dialogs as 16x16 SVG in the palette of the tool
pictures: the publication tree of the process properties (share/icons/frmEditBPProperties/
imgTree) and the profiles and rights lists of the refined-activity and organisational-frame
dialogs (share/icons/frmEditOrgFrame/ImgIconos, with the flag of the language combo), and
writes each folder's index.txt."""
import os
import shutil

ICONS = os.path.join(os.path.dirname(__file__), '..', 'share', 'icons')
DARK, LIGHT, BLUE, GREEN, RED, YELLOW = '#2e3436', '#eef3fa', '#3465a4', '#4e9a06', '#cc0000', '#edd400'


def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
            + body + '</svg>\n')


PERSON = (f'<circle cx="8" cy="4.5" r="2.5" fill="{YELLOW}" stroke="{DARK}"/>'
          f'<path d="M3.5 14.5C3.5 10 5.5 8.5 8 8.5S12.5 10 12.5 14.5Z" fill="{BLUE}" stroke="{DARK}"/>')
BUILDING = (f'<rect x="3.5" y="2.5" width="9" height="12" fill="{LIGHT}" stroke="{DARK}"/>'
            f'<path d="M5.5 5H7M9 5H10.5M5.5 8H7M9 8H10.5M5.5 11H7M9 11H10.5" stroke="{BLUE}"/>')
TREE = {
    'Server': (f'<rect x="3.5" y="1.5" width="9" height="13" fill="{LIGHT}" stroke="{DARK}"/>'
               f'<path d="M5 4.5H11M5 7.5H11M5 10.5H11" stroke="{DARK}"/><circle cx="10.5" cy="12.5" r="1" fill="{GREEN}"/>'),
    'Process': (f'<rect x="1.5" y="5.5" width="5" height="5" fill="{LIGHT}" stroke="{BLUE}"/>'
                f'<rect x="9.5" y="5.5" width="5" height="5" rx="2" fill="{LIGHT}" stroke="{BLUE}"/>'
                f'<path d="M6.5 8H9.5" stroke="{DARK}"/>'),
    'User': PERSON,
    'Version': (f'<path d="M2.5 2.5H9L13.5 7V13.5H2.5Z" fill="{LIGHT}" stroke="{DARK}"/>'
                f'<path d="M5 9H11M5 11.5H9" stroke="{BLUE}" stroke-width="1.5"/>'),
    'Date': (f'<rect x="2.5" y="3.5" width="11" height="10" fill="{LIGHT}" stroke="{DARK}"/>'
             f'<rect x="2.5" y="3.5" width="11" height="3" fill="{RED}" stroke="{DARK}"/>'
             f'<path d="M5 9H7M9 9H11M5 11.5H7" stroke="{DARK}"/>'),
    'Organizations': BUILDING + f'<rect x="10.5" y="9.5" width="5" height="6" fill="{LIGHT}" stroke="{DARK}"/>',
    'Organization': BUILDING,
    'Profile': PERSON,
}
RIGHTS = {
    'Profile': PERSON,
    'Right': (f'<circle cx="5.5" cy="8" r="3" fill="{YELLOW}" stroke="{DARK}"/>'
              f'<path d="M8.5 8H14.5M12.5 8V10.5M14.5 8V10" fill="none" stroke="{DARK}" stroke-width="1.5"/>'),
}


def write(folder, pictures):
    os.makedirs(folder, exist_ok=True)
    for name, body in pictures.items():
        with open(os.path.join(folder, name + '.svg'), 'w') as f:
            f.write(svg(body))
    with open(os.path.join(folder, 'index.txt'), 'w') as f:
        f.write(''.join(name + '\n' for name in pictures))


write(os.path.join(ICONS, 'frmEditBPProperties', 'imgTree'), TREE)
rights = os.path.join(ICONS, 'frmEditOrgFrame', 'ImgIconos')
write(rights, RIGHTS)
# The language combo's flag is the one the other description editors show.
shutil.copy(os.path.join(ICONS, 'frmEditCondition', 'ImgIconos', 'Flag.svg'), rights)
with open(os.path.join(rights, 'index.txt'), 'a') as f:
    f.write('Flag\n')
