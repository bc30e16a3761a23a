#!/usr/bin/env python3
"""Draws the pictures of the server process manager (share/icons/frmManageProcess/imgTree) as
16x16 SVG: the publication pictures are those of the process properties dialog (drawn by
make-entity-dialog-icons.py), the rest are drawn here in the same palette; writes index.txt."""
import os
import runpy

HERE = os.path.dirname(__file__)
entity = runpy.run_path(os.path.join(HERE, 'make-entity-dialog-icons.py'))
svg, write, TREE = entity['svg'], entity['write'], entity['TREE']
DARK, LIGHT, BLUE, GREEN, RED, YELLOW = (entity[k] for k in ('DARK', 'LIGHT', 'BLUE', 'GREEN', 'RED', 'YELLOW'))

FOLDER = f'<path d="M1.5 4.5V13.5H14.5V5.5H7.5L6 3.5H1.5Z" fill="{YELLOW}" stroke="{DARK}"/>'
PICTURES = {
    'Process': TREE['Process'],
    'Version': TREE['Version'],
    'Active': TREE['Version'] + f'<circle cx="11.5" cy="4.5" r="3" fill="{RED}" stroke="{DARK}"/>',
    'Languages': (f'<rect x="1.5" y="2.5" width="9" height="7" fill="{LIGHT}" stroke="{DARK}"/>'
                  f'<rect x="5.5" y="6.5" width="9" height="7" fill="{LIGHT}" stroke="{BLUE}"/>'
                  f'<path d="M7.5 9H12.5M7.5 11H11" stroke="{BLUE}"/>'),
    'Description': (f'<path d="M3.5 1.5H12.5V14.5H3.5Z" fill="{LIGHT}" stroke="{DARK}"/>'
                    f'<path d="M5 4.5H11M5 7H11M5 9.5H11M5 12H9" stroke="{BLUE}"/>'),
    'Date': TREE['Date'],
    'User': TREE['User'],
    'Organizations': TREE['Organizations'],
    'Organization': TREE['Organization'],
    'Profile': TREE['Profile'],
    'Close': FOLDER,
    'Open': FOLDER + f'<path d="M1.5 13.5L4 7.5H15.5L13.5 13.5Z" fill="{LIGHT}" stroke="{DARK}"/>',
    'Loading': (f'<circle cx="8" cy="8" r="6" fill="{LIGHT}" stroke="{DARK}"/>'
                f'<path d="M8 4V8L11 10" fill="none" stroke="{BLUE}" stroke-width="1.5"/>'),
    'ID_LocalCopy': (TREE['Version'] + f'<path d="M8 6V12M5.5 9.5L8 12L10.5 9.5" fill="none" stroke="{GREEN}" '
                     f'stroke-width="1.5"/>'),
    'ID_SetVersionAsActive': (TREE['Version'] + f'<path d="M4.5 9.5L7 12L12 5.5" fill="none" stroke="{GREEN}" '
                              f'stroke-width="2"/>'),
    'ID_DeleteVersion': (TREE['Version'] + f'<path d="M5 6L11 12M11 6L5 12" stroke="{RED}" stroke-width="2"/>'),
    'ID_RefreshVersions': (f'<path d="M12.5 8A4.5 4.5 0 1 1 11 4.6" fill="none" stroke="{BLUE}" stroke-width="1.5"/>'
                           f'<path d="M9.5 2.5H12.5V5.5" fill="none" stroke="{BLUE}" stroke-width="1.5"/>'),
    'ID_RefreshProcess': (TREE['Process'] + f'<path d="M12.5 3A4.5 4.5 0 0 0 3.5 3" fill="none" stroke="{GREEN}" '
                          f'stroke-width="1.5"/>'),
}

write(os.path.join(HERE, '..', 'share', 'icons', 'frmManageProcess', 'imgTree'), PICTURES)
