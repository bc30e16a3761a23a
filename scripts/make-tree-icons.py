#!/usr/bin/env python3
"""Draws the pictures of the process tree panel (share/icons/frmTrees/): the tool pictures and
node pictures of imgTrees and the menu-tree pictures of imgTreex, as 16x16 SVG in the palette
of the tool pictures, and writes each folder's index.txt."""
import os

ROOT = os.path.join(os.path.dirname(__file__), '..', 'share', 'icons', 'frmTrees')
DARK, LIGHT, BLUE, GREEN, RED, YELLOW = '#2e3436', '#eef3fa', '#3465a4', '#4e9a06', '#cc0000', '#edd400'


def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
            + body + '</svg>\n')


# Base pictures
NET = (f'<rect x="1.5" y="2.5" width="5" height="4" fill="{LIGHT}" stroke="{BLUE}"/>'
       f'<rect x="9.5" y="9.5" width="5" height="4" fill="{LIGHT}" stroke="{BLUE}"/>'
       f'<path d="M4 6.5V11.5H9.5" fill="none" stroke="{DARK}"/>')
ATR = (f'<rect x="1.5" y="3.5" width="13" height="9" rx="1" fill="{LIGHT}" stroke="{DARK}"/>'
       f'<path d="M4 6.5H12M4 9.5H9" stroke="{BLUE}" stroke-width="1.5"/>')
PERSON = (f'<circle cx="7" cy="4.5" r="2.5" fill="{YELLOW}" stroke="{DARK}"/>'
          f'<path d="M2.5 14.5C2.5 10 4.5 8.5 7 8.5S11.5 10 11.5 14.5Z" fill="{BLUE}" stroke="{DARK}"/>')
SERVER = (f'<rect x="9.5" y="8.5" width="6" height="7" fill="{LIGHT}" stroke="{DARK}"/>'
          f'<path d="M11 10.5H14M11 12.5H14" stroke="{DARK}"/>')
ITEM = f'<rect x="1.5" y="4.5" width="13" height="7" fill="{LIGHT}" stroke="{DARK}"/>'
ACTIVITY = f'<rect x="1.5" y="3.5" width="13" height="9" rx="3" fill="{LIGHT}" stroke="{BLUE}" stroke-width="1.5"/>'
FUNCTION = f'<path d="M10 2.5C7 2.5 8 8 6 13.5M4 7.5H10" fill="none" stroke="{DARK}" stroke-width="1.5"/>'

# Badges in the lower right corner
PLUS = f'<path d="M12 9V15M9 12H15" stroke="{GREEN}" stroke-width="2"/>'
CROSS = f'<path d="M9.5 9.5L14.5 14.5M14.5 9.5L9.5 14.5" stroke="{RED}" stroke-width="2"/>'
PEN = f'<path d="M8.5 15.5L9 13L14 8L15.5 9.5L10.5 14.5Z" fill="{YELLOW}" stroke="{DARK}"/>'
COPY = f'<rect x="8.5" y="8.5" width="6" height="6" fill="{LIGHT}" stroke="{DARK}"/>'
STAR = f'<path d="M12.5 8.5L13.5 11H16L14 12.5L15 15L12.5 13.5L10 15L11 12.5L9 11H11.5Z" fill="{YELLOW}" stroke="{DARK}" stroke-width="0.5"/>'
ARROW = f'<path d="M9 12H15M12.5 9.5L15 12L12.5 14.5" fill="none" stroke="{GREEN}" stroke-width="1.5"/>'

TREES = {
    'NET': NET, 'ATR': ATR, 'PROFILE': PERSON, 'Profile_Server': PERSON + SERVER,
    'ID_Expand': f'<rect x="2.5" y="2.5" width="11" height="11" fill="{LIGHT}" stroke="{DARK}"/><path d="M5 8H11M8 5V11" stroke="{DARK}" stroke-width="1.5"/>',
    'ID_Collapse': f'<rect x="2.5" y="2.5" width="11" height="11" fill="{LIGHT}" stroke="{DARK}"/><path d="M5 8H11" stroke="{DARK}" stroke-width="1.5"/>',
    'ID_Go': f'<path d="M2 8H13M9.5 4.5L13 8L9.5 11.5" fill="none" stroke="{GREEN}" stroke-width="2"/>',
    'ID_NewAttribute': ATR + PLUS, 'ID_EditAttribute': ATR + PEN, 'ID_DeleteAttribute': ATR + CROSS,
    'ID_NewProfile': PERSON + PLUS, 'ID_DuplicateProfile': PERSON + COPY, 'ID_EditProfile': PERSON + PEN,
    'ID_DeleteProfile': PERSON + CROSS, 'ID_Profile_Server': PERSON + SERVER,
    'ID_Functions': FUNCTION, 'ID_SetDefaultFunction': FUNCTION + STAR,
    'ID_MoveUp': f'<path d="M8 14V3M4 7L8 3L12 7" fill="none" stroke="{BLUE}" stroke-width="2"/>',
    'ID_MoveDown': f'<path d="M8 2V13M4 9L8 13L12 9" fill="none" stroke="{BLUE}" stroke-width="2"/>',
    'ID_NewRootMenuItem': f'<rect x="1.5" y="1.5" width="10" height="5" fill="{LIGHT}" stroke="{DARK}"/>' + PLUS,
    'ID_AddItem': ITEM + PLUS, 'ID_EditItem': ITEM + PEN, 'ID_DeleteItem': ITEM + CROSS,
    'ID_AssignActivity': ACTIVITY + PLUS, 'ID_RemoveActivity': ACTIVITY + CROSS,
    'ID_Filters': f'<path d="M1.5 2.5H14.5L9.5 8.5V14L6.5 12.5V8.5Z" fill="{LIGHT}" stroke="{DARK}"/>',
    'ID_GoToActivity': ACTIVITY + ARROW,
}
TREEX = {
    'Initial_Activity': ACTIVITY + f'<circle cx="4.5" cy="8" r="1.5" fill="{GREEN}"/>',
    'Activity': ACTIVITY,
    'External_Process': ACTIVITY + f'<path d="M6 8H11M9 6L11 8L9 10" fill="none" stroke="{DARK}"/>',
    'AppNet': NET,
    'MenuItem': ITEM,
    'Function': FUNCTION,
    'FunctionDefault': FUNCTION + STAR,
}


def write(folder, pictures):
    path = os.path.join(ROOT, folder)
    os.makedirs(path, exist_ok=True)
    for key, body in pictures.items():
        with open(os.path.join(path, key + '.svg'), 'w') as f:
            f.write(svg(body))
    with open(os.path.join(path, 'index.txt'), 'w') as f:
        f.write('\n'.join(pictures) + '\n')


write('imgTrees', TREES)
write('imgTreex', TREEX)
