#!/usr/bin/env python3
"""Writes the pictures of the main toolbar's tools into share/icons/tools/.

Standard commands (files, clipboard, printing, fonts, server) take their pictures from the
Tango icon theme (public domain; Debian package tango-icon-theme, which must be installed to
run this script): its 16x16 PNG becomes tools/<ID>.png and its 22x22 PNG tools/22x22/<ID>.png.
Everything the theme has no picture for (entity kinds, links, colour swatches, alignment and
shape catalogues, grid styles) is drawn here as a plain SVG on a 16x16 grid, in the Tango
palette and with 1-pixel outlines, so that both families sit together on one toolbar.

The script also writes tools/index.txt (one "ID=file" line per tool) and the list of copied
files in LICENSES.md. Run it again after changing a table below; the output is deterministic.
"""

import math
import os
import shutil
import sys

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'share', 'icons')
OUT = os.path.join(HERE, 'tools')
TANGO = '/usr/share/icons/Tango'

# Tango palette: (fill, outline).
BLUE = ('#729fcf', '#204a87')
GREEN = ('#8ae234', '#4e9a06')
RED = ('#ef2929', '#a40000')
YELLOW = ('#fce94f', '#c4a000')
ORANGE = ('#fcaf3e', '#ce5c00')
PLUM = ('#ad7fa8', '#5c3566')
BROWN = ('#e9b96e', '#8f5902')
SHAPE = ('#dbe6f3', '#204a87')    # the shape catalogue: pale blue
PAPER = ('#ffffff', '#888a85')
INK = '#2e3436'
GREY = '#888a85'
LIGHT = '#d3d7cf'

# Tools whose picture is copied from the Tango theme: ID -> context/name.
COPIED = [
    ('ID_New', 'actions/document-new'),
    ('ID_Open', 'actions/document-open'),
    ('ID_Save', 'actions/document-save'),
    ('ID_SaveAs', 'actions/document-save-as'),
    ('ID_PrintPreview', 'actions/document-print-preview'),
    ('ID_Print', 'actions/document-print'),
    ('ID_Exit', 'actions/system-log-out'),
    ('ID_Undo', 'actions/edit-undo'),
    ('ID_Redo', 'actions/edit-redo'),
    ('ID_Cut', 'actions/edit-cut'),
    ('ID_Copy', 'actions/edit-copy'),
    ('ID_Paste', 'actions/edit-paste'),
    ('ID_Delete', 'actions/edit-delete'),
    ('ID_SelectAll', 'actions/edit-select-all'),
    ('ID_Find', 'actions/edit-find'),
    ('ID_SaveAsPattern', 'mimetypes/x-office-drawing-template'),
    ('ID_Templates', 'places/folder-saved-search'),
    ('ID_Export', 'mimetypes/x-office-drawing'),
    ('ID_Disk', 'devices/media-floppy'),
    ('ID_ShapePicture', 'mimetypes/image-x-generic'),
    ('ID_DocumentationWindow', 'apps/accessories-text-editor'),
    ('ID_BusinessProcessProperties', 'actions/document-properties'),
    ('ID_AsignaraPerfil', 'actions/contact-new'),
    ('ID_RootNet', 'actions/go-top'),
    ('ID_ParentNet', 'actions/go-up'),
    ('ID_Bold', 'actions/format-text-bold'),
    ('ID_Italic', 'actions/format-text-italic'),
    ('ID_Underline', 'actions/format-text-underline'),
    ('ID_Font', 'apps/preferences-desktop-font'),
    ('ID_About', 'apps/help-browser'),
    ('ID_Options', 'categories/preferences-system'),
    ('ID_Language', 'apps/preferences-desktop-locale'),
    ('ID_LanguageDoc', 'apps/accessories-character-map'),
    ('ID_Resources', 'apps/system-users'),
    ('ID_DocumentResources', 'mimetypes/x-office-address-book'),
    ('ID_Reports', 'mimetypes/text-x-generic'),
    ('ID_ReportStyles', 'apps/preferences-desktop-theme'),
    ('ID_WordDocumentation', 'mimetypes/x-office-document-template'),
    ('ID_MSWord', 'mimetypes/x-office-document'),
    ('ID_MSExcel', 'mimetypes/x-office-spreadsheet'),
    ('ID_MSOutlook', 'apps/internet-mail'),
    ('ID_MSPowerPoint', 'mimetypes/x-office-presentation'),
    ('ID_MSFrontPage', 'mimetypes/text-html'),
    ('ID_ConnectDisconnect', 'devices/network-wired'),
    ('ID_Connect', 'status/network-idle'),
    ('ID_Disconnect', 'status/network-offline'),
    ('ID_ManageProcesses', 'places/network-server'),
    ('ID_Synchronize', 'actions/view-refresh'),
]


# ---- SVG primitives ---------------------------------------------------------------------------

def svg(*parts):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
            + ''.join(parts) + '</svg>\n')


def num(v):
    return ('%.2f' % v).rstrip('0').rstrip('.')


def stroke_attrs(stroke, width=1, dash=None):
    if not stroke:
        return ''
    s = ' stroke="%s"' % stroke
    if width != 1:
        s += ' stroke-width="%s"' % num(width)
    if dash:
        s += ' stroke-dasharray="%s"' % dash
    return s + ' stroke-linejoin="round"'


def rect(x, y, w, h, fill, stroke=None, rx=0, width=1, dash=None):
    r = ' rx="%s"' % num(rx) if rx else ''
    return '<rect x="%s" y="%s" width="%s" height="%s"%s fill="%s"%s/>' % (
        num(x), num(y), num(w), num(h), r, fill, stroke_attrs(stroke, width, dash))


def poly(points, fill, stroke=None, width=1):
    pts = ' '.join('%s,%s' % (num(x), num(y)) for x, y in points)
    return '<polygon points="%s" fill="%s"%s/>' % (pts, fill, stroke_attrs(stroke, width))


def path(d, fill='none', stroke=None, width=1, dash=None, extra=''):
    return '<path d="%s" fill="%s"%s%s/>' % (d, fill, stroke_attrs(stroke, width, dash), extra)


def circle(cx, cy, r, fill, stroke=None, width=1):
    return '<circle cx="%s" cy="%s" r="%s" fill="%s"%s/>' % (
        num(cx), num(cy), num(r), fill, stroke_attrs(stroke, width))


def ellipse(cx, cy, rx, ry, fill, stroke=None):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"%s/>' % (
        num(cx), num(cy), num(rx), num(ry), fill, stroke_attrs(stroke))


def line(x1, y1, x2, y2, stroke, width=1, dash=None, cap='butt'):
    return '<line x1="%s" y1="%s" x2="%s" y2="%s"%s stroke-linecap="%s"/>' % (
        num(x1), num(y1), num(x2), num(y2), stroke_attrs(stroke, width, dash), cap)


def regular(n, cx, cy, r, start=-90):
    return [(cx + r * math.cos(math.radians(start + i * 360 / n)),
             cy + r * math.sin(math.radians(start + i * 360 / n))) for i in range(n)]


# ---- Small pictures used by several icons -----------------------------------------------------

def page(x, y, w, h):
    return rect(x + .5, y + .5, w - 1, h - 1, *PAPER)


def window(x, y, w, h):
    """A window: white body with a blue title bar."""
    return rect(x + .5, y + .5, w - 1, h - 1, '#ffffff', GREY) + rect(x + 1, y + 1, w - 2, 2, '#3465a4')


def arrow_head(x, y, direction, size=3, colour=INK):
    """A filled arrow head whose tip is at (x, y)."""
    s = size
    pts = {'right': [(x, y), (x - s, y - s), (x - s, y + s)],
           'left': [(x, y), (x + s, y - s), (x + s, y + s)],
           'up': [(x, y), (x - s, y + s), (x + s, y + s)],
           'down': [(x, y), (x - s, y - s), (x + s, y - s)]}[direction]
    return poly(pts, colour)


def colour_tool(glyph, bar):
    """The face of a colour tool: a glyph above a bar of the colour it applies."""
    return svg(glyph, rect(1.5, 12.5, 13, 3, bar, INK))


def cell_grid(col, row, mark):
    """A framed 3x3 position grid with one cell marked (text alignment, picture position)."""
    parts = [rect(.5, .5, 15, 15, '#ffffff', GREY)]
    for c in range(3):
        for r in range(3):
            if (c, r) != (col, row):
                parts.append(rect(3 + 4 * c, 3 + 4 * r, 2, 2, LIGHT))
    parts.append(mark(2 + 4 * col, 2 + 4 * row))
    return svg(*parts)


def text_mark(x, y):
    """Two lines of text, the shorter one aligned like the column of the cell."""
    short = {2: x, 6: x + 1, 10: x + 1}[x]
    return rect(x, y, 4, 1, '#204a87') + rect(short, y + 2, 3 if x != 6 else 2, 1, '#204a87')


def picture_mark(x, y):
    return rect(x + .5, y + .5, 3, 3, GREEN[0], GREEN[1])


def magnifier(sign):
    parts = [line(10, 10, 14, 14, INK, 2.5, cap='round'),
             circle(6.5, 6.5, 4.5, '#eef3fa', '#555753', 1.5)]
    if sign in ('+', '-'):
        parts.append(rect(4, 6, 5, 1, '#204a87'))
    if sign == '+':
        parts.append(rect(6, 4, 1, 5, '#204a87'))
    return svg(*parts)


def padlock(closed):
    shackle = 'M5.5 7.5V5a2.5 2.5 0 0 1 5 0v2.5' if closed else 'M10.5 7.5V4.5a2.5 2.5 0 0 1 5 0v1.5'
    return svg(path(shackle, stroke=GREY, width=1.5), rect(2.5, 7.5, 9, 7, *YELLOW, rx=1),
               rect(6, 10, 2, 2.5, YELLOW[1]))


def h_line_of_width(w):
    return rect(1, 8 - w / 2, 14, w, INK)


def dashed(pattern):
    """A 2-pixel line along the middle, drawn as runs of (length, gap)."""
    parts, x, i = [], 1.0, 0
    while x < 15:
        run, gap = pattern[i % len(pattern)]
        parts.append(rect(x, 7, min(run, 15 - x), 2, INK))
        x += run + gap
        i += 1
    return svg(*parts)


def edge_rect(outer, inner):
    """A rectangle with 3-D edges; outer and inner are (light, dark) pairs or None."""
    parts = [rect(1, 3, 14, 10, '#d3d7cf')]

    def ring(inset, light, dark):
        x0, y0, x1, y1 = 1 + inset, 3 + inset, 15 - inset, 13 - inset
        return (path('M%s %sV%sH%s' % (num(x0 + .5), num(y1 - 1), num(y0 + .5), num(x1 - 1)),
                     stroke=light) +
                path('M%s %sH%sV%s' % (num(x0 + 1), num(y1 - .5), num(x1 - .5), num(y0 + 1)),
                     stroke=dark))
    parts.append(ring(0, *outer))
    if inner:
        parts.append(ring(1, *inner))
    return svg(*parts)


RAISED = ('#ffffff', '#555753')
SUNKEN = ('#555753', '#ffffff')


def shape(*parts):
    return svg(*parts)


def s_poly(points):
    return shape(poly(points, *SHAPE))


def s_path(d):
    return shape(path(d, *SHAPE))


def two_boxes(a, b, guide):
    return svg(guide, rect(*a, *BLUE), rect(*b, *BLUE))


# ---- Pictures drawn here ----------------------------------------------------------------------

ACTIVITY_BOX = (1.5, 3.5, 13, 9)

DRAWN = {
    # Files and windows
    'ID_Close': svg(page(2, 1, 11, 14), rect(4, 4, 5, 1, LIGHT), rect(4, 6, 6, 1, LIGHT),
                    path('M8.5 8.5l6 6m0-6l-6 6', stroke='#cc0000', width=2)),
    'ID_CloseAll': svg(page(1, 0, 10, 12), page(3, 2, 10, 13), rect(5, 5, 5, 1, LIGHT),
                       path('M8.5 8.5l6 6m0-6l-6 6', stroke='#cc0000', width=2)),
    'ID_SaveAll': svg(page(1, 0, 10, 12), page(3, 2, 10, 12),
                      poly([(9.5, 6.5), (12.5, 6.5), (12.5, 10.5), (14.5, 10.5), (11, 14.5),
                            (7.5, 10.5), (9.5, 10.5)], '#729fcf', '#204a87')),
    'ID_PageSetup': svg(page(2, 0, 12, 16), rect(4.5, 2.5, 7, 11, 'none', '#3465a4', dash='1,1'),
                        rect(6, 5, 4, 1, LIGHT), rect(6, 7, 4, 1, LIGHT), rect(6, 9, 3, 1, LIGHT)),
    'ID_Duplicate': svg(rect(1.5, 1.5, 9, 7, *BLUE, rx=1.5),
                        rect(5.5, 7.5, 9, 7, '#ffffff', BLUE[1], rx=1.5),
                        rect(9, 9, 1, 4, BLUE[1]), rect(7.5, 10.5, 4, 1, BLUE[1])),
    'ID_ProjectWindow': svg(rect(1.5, 1.5, 5, 4, *YELLOW), rect(7.5, 6.5, 5, 3, *BLUE),
                            rect(7.5, 11.5, 5, 3, *BLUE),
                            path('M4 5.5v2.5h3.5M4 8v5h3.5', stroke=GREY)),
    'ID_TasksWindow': svg(page(2, 0, 12, 16),
                          rect(4.5, 3.5, 3, 3, '#ffffff', GREY), rect(4.5, 9.5, 3, 3, '#ffffff', GREY),
                          path('M4.5 4.5l1.5 1.5 3-4', stroke=GREEN[1], width=1.5),
                          rect(9, 4, 3, 1, GREY), rect(9, 10, 3, 1, GREY)),
    'ID_Zoom': magnifier(''),
    'ID_ZoomIn': magnifier('+'),
    'ID_ZoomOut': magnifier('-'),
    'ID_Cascade': svg(window(0, 0, 10, 8), window(3, 3, 10, 8), window(6, 6, 10, 9)),
    'ID_TileVertically': svg(window(0, 1, 8, 14), window(8, 1, 8, 14)),
    'ID_TileHorizontally': svg(window(0, 0, 16, 8), window(0, 8, 16, 8)),
    'ID_ArrangeIcons': svg(rect(.5, .5, 15, 15, '#eeeeec', GREY),
                           rect(1.5, 12.5, 4, 2, '#3465a4'), rect(6, 12.5, 4, 2, '#3465a4'),
                           rect(10.5, 12.5, 4, 2, '#3465a4')),
    'ID_ReportFilters': svg(poly([(1.5, 2.5), (14.5, 2.5), (9.5, 8.5), (9.5, 13.5), (6.5, 14.5),
                                  (6.5, 8.5)], *ORANGE)),
    'ID_MSAccess': svg(path('M2.5 3.5v9c0 1.4 2.5 2.5 5.5 2.5s5.5-1.1 5.5-2.5v-9', *PLUM),
                       ellipse(8, 3.5, 5.5, 2.5, '#c9a8c5', PLUM[1]),
                       path('M2.5 8c0 1.4 2.5 2.5 5.5 2.5s5.5-1.1 5.5-2.5', stroke=PLUM[1])),
    'ID_Lock_UnlockDrawing': padlock(False),

    # Drawing tools: the entity kinds
    'ID_Mouse': svg(path('M3.5 1.5v12l3-3 2 4.5 2-1-2-4.5h4z', '#ffffff', INK)),
    'ID_Activity': svg(rect(*ACTIVITY_BOX, *BLUE, rx=2.5)),
    'ID_InitialActivity': svg(rect(*ACTIVITY_BOX, *GREEN, rx=2.5),
                              poly([(6, 5), (11, 8), (6, 11)], '#ffffff')),
    'ID_FinalActivity': svg(rect(*ACTIVITY_BOX, *RED, rx=2.5), rect(5.5, 5.5, 5, 5, '#ffffff')),
    'ID_ExternalProcess': svg(rect(*ACTIVITY_BOX, *ORANGE, rx=2.5),
                              rect(4, 7, 6, 2, '#ffffff'), poly([(10, 4.5), (13, 8), (10, 11.5)], '#ffffff')),
    'ID_RefinedActivity': svg(rect(*ACTIVITY_BOX, *BLUE, rx=2.5), rect(5.5, 5.5, 5, 5, '#ffffff', BLUE[1]),
                              rect(6.5, 7.5, 3, 1, BLUE[1]), rect(7.5, 6.5, 1, 3, BLUE[1])),
    'ID_State': svg(circle(8, 8, 6.5, *YELLOW)),
    'ID_Subprocess': svg(rect(1.5, 3.5, 13, 9, *PLUM), line(4.5, 4, 4.5, 12, PLUM[1]),
                         line(11.5, 4, 11.5, 12, PLUM[1])),
    'ID_Note': svg(path('M2.5 1.5h8l3 3v10h-11z', *YELLOW), path('M10.5 1.5v3h3', '#edd400', YELLOW[1]),
                   rect(4, 7, 7, 1, YELLOW[1]), rect(4, 9, 7, 1, YELLOW[1]), rect(4, 11, 5, 1, YELLOW[1])),
    'ID_OrganizationalFrame': svg(rect(1.5, 1.5, 13, 13, '#eeeeec', '#555753', dash='2,1'),
                                  rect(2, 2, 12, 3, '#babdb6')),
    'ID_FreeEntity': svg(path('M3 4.5C4.5 1 9 3 10.5 2s4 1.5 3 4.5-1 4 0 5.5-3.5 3.5-6.5 2'
                              'S1.5 15 2 11.5 1.5 7 3 4.5z', *BROWN)),

    # Links
    'ID_LineStyle': svg(path('M2 13.5h4.5v-9H12', stroke=INK), arrow_head(15, 4.5, 'right')),
    'ID_LinePolyline': svg(path('M2 13.5h4.5v-9H12', stroke=INK), arrow_head(15, 4.5, 'right')),
    'ID_LineBezier': svg(path('M2 13.5C4 4 8 4.5 12 4.5', stroke=INK), arrow_head(15, 4.5, 'right')),

    # Colour tools and swatches
    'ID_ShapeFillColor': colour_tool(rect(2.5, 1.5, 11, 9, '#eeeeec', INK, rx=2), YELLOW[0]),
    'ID_DrawColor': colour_tool(path('M3 10.5l1-3 7-7 2 2-7 7z', '#fcaf3e', INK), '#3465a4'),
    'ID_FontColor': colour_tool(path('M3 11L7 1h2l4 10h-2l-1-2.5H6L5 11zM6.6 6.5h2.8L8 3z', INK,
                                     extra=' fill-rule="evenodd"'), '#ef2929'),
    'ID_GridColor': colour_tool(path('M1.5 1.5h13v9h-13zM5.83 1.5v9M10.17 1.5v9M1.5 6h13', stroke=GREY),
                                '#729fcf'),
    'ID_BackColor': colour_tool(rect(1.5, 1.5, 13, 9, '#eeeeec', GREY) + rect(4.5, 4, 7, 4, *BLUE),
                                '#fcaf3e'),
    'ID_ColorWhite': svg(rect(1.5, 1.5, 13, 13, '#ffffff', '#555753')),
    'ID_ColorYellow': svg(rect(1.5, 1.5, 13, 13, '#ffff00', '#555753')),
    'ID_ColorRed': svg(rect(1.5, 1.5, 13, 13, '#ff0000', '#555753')),
    'ID_ColorGreen': svg(rect(1.5, 1.5, 13, 13, '#00ff00', '#555753')),
    'ID_ColorCyan': svg(rect(1.5, 1.5, 13, 13, '#00ffff', '#555753')),
    'ID_ColorBlue': svg(rect(1.5, 1.5, 13, 13, '#0000ff', '#555753')),
    'ID_ColorGray': svg(rect(1.5, 1.5, 13, 13, '#c0c0c0', '#555753')),
    'ID_ColorBlack': svg(rect(1.5, 1.5, 13, 13, '#000000', '#555753')),
    'ID_ColorTransparent': svg(rect(1.5, 1.5, 13, 13, '#ffffff', '#555753'),
                               line(2, 14, 14, 2, '#cc0000', 1.5)),
    'ID_ColorMore...': svg(rect(1.5, 1.5, 6, 6, '#ef2929', '#555753'), rect(8.5, 1.5, 6, 6, '#8ae234', '#555753'),
                           rect(1.5, 8.5, 6, 6, '#729fcf', '#555753'), rect(8.5, 8.5, 6, 6, '#fce94f', '#555753')),

    # Alignment of the selected entities, and same size
    'ID_ShapeAlignments': two_boxes((2.5, 2.5, 9, 4), (2.5, 9.5, 6, 4), rect(1, 1, 1, 14, INK)),
    'ID_AlignLeft': two_boxes((2.5, 2.5, 9, 4), (2.5, 9.5, 6, 4), rect(1, 1, 1, 14, INK)),
    'ID_AlignRight': two_boxes((4.5, 2.5, 9, 4), (7.5, 9.5, 6, 4), rect(14, 1, 1, 14, INK)),
    'ID_AlignTop': two_boxes((2.5, 2.5, 4, 9), (9.5, 2.5, 4, 6), rect(1, 1, 14, 1, INK)),
    'ID_AlignBottom': two_boxes((2.5, 4.5, 4, 9), (9.5, 7.5, 4, 6), rect(1, 14, 14, 1, INK)),
    'ID_ShapeSizing': two_boxes((1.5, 3.5, 6, 9), (8.5, 3.5, 6, 9), ''),
    'ID_SizingBoth': two_boxes((1.5, 3.5, 6, 9), (8.5, 3.5, 6, 9), ''),
    'ID_SizingSameHeight': two_boxes((1.5, 3.5, 4, 9), (7.5, 3.5, 7, 9),
                                     rect(0, 3, 16, 1, LIGHT) + rect(0, 12, 16, 1, LIGHT)),
    'ID_SizingSameWidth': two_boxes((3.5, 1.5, 9, 4), (3.5, 8.5, 9, 6),
                                    rect(3, 0, 1, 16, LIGHT) + rect(12, 0, 1, 16, LIGHT)),

    # Rotation, line width and border style
    'ID_ShapeRotate': svg(path('M12.5 10A5 5 0 1 1 11 3.8', stroke=INK, width=1.5),
                          poly([(13.5, 1), (13.5, 6.5), (8, 6.5)], INK)),
    'ID_DrawWidth': svg(rect(1, 2, 14, 1, INK), rect(1, 6, 14, 2, INK), rect(1, 11, 14, 3, INK)),
    'ID_BorderW1': svg(h_line_of_width(1)),
    'ID_BorderW2': svg(h_line_of_width(2)),
    'ID_BorderW3': svg(h_line_of_width(3)),
    'ID_BorderW4': svg(h_line_of_width(4)),
    'ID_BorderW5': svg(h_line_of_width(5)),
    'ID_ShapeBorderStyle': svg(rect(2.5, 3.5, 11, 9, '#ffffff', INK, dash='2,1')),
    'ID_BorderSolid': dashed([(14, 0)]),
    'ID_BorderDash': dashed([(4, 2)]),
    'ID_BorderDot': dashed([(2, 2)]),
    'ID_BorderDashDot': dashed([(4, 2), (2, 2)]),
    'ID_BorderDashDotDot': dashed([(4, 1), (1, 1), (1, 1)]),
    'ID_BorderTransparent': svg(rect(1, 7, 14, 2, LIGHT), line(3, 13, 13, 3, '#cc0000', 1.5)),

    # Order, grid, sizing handles, text
    'ID_ZOrder': svg(rect(1.5, 1.5, 8, 8, '#eeeeec', GREY), rect(6.5, 6.5, 8, 8, *BLUE)),
    'ID_OrderBringToFront': svg(rect(1.5, 1.5, 8, 8, '#eeeeec', GREY), rect(6.5, 6.5, 8, 8, *BLUE)),
    'ID_OrderSendToBack': svg(rect(6.5, 6.5, 8, 8, *BLUE), rect(1.5, 1.5, 8, 8, '#eeeeec', GREY)),
    'ID_Grid': svg(path('M.5 .5h15v15H.5zM5.5 .5v15M10.5 .5v15M.5 5.5h15M.5 10.5h15', stroke=GREY)),
    'ID_GridStyle': svg(*[rect(x, y, 1, 1, INK) for x in (2, 6, 10, 14) for y in (2, 6, 10, 14)]),
    'ID_GridDots': svg(*[rect(x, y, 1, 1, INK) for x in (2, 6, 10, 14) for y in (2, 6, 10, 14)]),
    'ID_GridLines': svg(path('M2.5 0v16M6.5 0v16M10.5 0v16M14.5 0v16M0 2.5h16M0 6.5h16M0 10.5h16M0 14.5h16',
                             stroke=GREY)),
    'ID_GridDotLines': svg(path('M2.5 0v16M6.5 0v16M10.5 0v16M14.5 0v16M0 2.5h16M0 6.5h16M0 10.5h16M0 14.5h16',
                                stroke=GREY, dash='1,1')),
    'ID_SnapToGrid': svg(*[rect(x, y, 1, 1, INK) for x in (2, 6, 10, 14) for y in (2, 6, 10, 14)],
                         rect(6.5, 6.5, 8, 8, *BLUE), rect(6, 6, 2, 2, '#cc0000')),
    'ID_SizeEntities': svg(rect(3.5, 3.5, 9, 9, *BLUE),
                           *[rect(x, y, 3, 3, INK) for x in (2, 11) for y in (2, 11)]),
    'ID_ShapeShowText': svg(rect(1.5, 2.5, 13, 11, '#ffffff', GREY, rx=2),
                            path('M4.5 5h7v1.5M8 5v7', stroke=INK, width=1.5)),
    'ID_ShapeEditText': svg(rect(1.5, 2.5, 13, 11, '#ffffff', GREY, rx=2), rect(3, 5, 6, 1, GREY),
                            rect(3, 8, 5, 1, GREY), path('M8 13l.5-2 5-5 1.5 1.5-5 5z', '#fcaf3e', INK)),
    'ID_ShapeDefaultSettings': svg(rect(1.5, 3.5, 13, 9, *BLUE, rx=2.5),
                                   path('M10.5 8A2.5 2.5 0 1 1 8 5.5h1', stroke='#ffffff', width=1.5),
                                   poly([(8.5, 3.5), (11, 5.5), (8.5, 7.5)], '#ffffff')),

    # Picture size
    'ID_AutoSizeNone': svg(rect(1.5, 1.5, 13, 13, '#ffffff', GREY), rect(4.5, 4.5, 4, 4, *GREEN)),
    'ID_AutoSizePictureToNode': svg(rect(1.5, 1.5, 13, 13, '#ffffff', GREY), rect(2.5, 2.5, 11, 11, *GREEN)),
    'ID_AutoSizeNodeToPicture': svg(rect(4.5, 4.5, 7, 7, *GREEN), rect(3.5, 3.5, 9, 9, 'none', INK, dash='1,1')),
    'ID_AutoSizeNodeToText': svg(rect(1.5, 4.5, 13, 7, '#ffffff', INK, dash='1,1'), rect(3, 6, 10, 1, '#204a87'),
                                 rect(3, 9, 7, 1, '#204a87')),
}

# Text alignment inside an entity, and picture position inside an entity: a marked 3x3 cell.
for col, row, text_id, picture_id in [
        (0, 0, 'ID_Top-Left', 'ID_PictureLeftTop'), (1, 0, 'ID_Top-Middle', 'ID_PictureCenterTop'),
        (2, 0, 'ID_Top-Right', 'ID_PictureRightTop'), (0, 1, 'ID_Middle-Left', 'ID_PictureLeftMiddle'),
        (1, 1, 'ID_Middle-Middle', 'ID_PictureCenterMiddle'),
        (2, 1, 'ID_Middle-Right', 'ID_PictureRigthMiddle'),
        (0, 2, 'ID_Bottom-Left', 'ID_PictureLeftBottom'), (1, 2, 'ID_Bottom-Middle', 'ID_PictureCenterBottom'),
        (2, 2, 'ID_Bottom-Right', 'ID_PictureRigthBottom')]:
    DRAWN[text_id] = cell_grid(col, row, text_mark)
    DRAWN[picture_id] = cell_grid(col, row, picture_mark)
DRAWN['ID_ShapeAligment'] = DRAWN['ID_Middle-Middle']
DRAWN['ID_PicturePosition'] = DRAWN['ID_PictureCenterMiddle']
DRAWN['ID_ShapeAutoSize'] = DRAWN['ID_AutoSizePictureToNode']
DRAWN['ID_PictureRelativeToText'] = svg(rect(.5, .5, 15, 15, '#ffffff', GREY), picture_mark(3, 6),
                                        rect(8, 6, 5, 1, '#204a87'), rect(8, 8, 4, 1, '#204a87'))

# The shape catalogue: basic forms, then the flowchart forms.
DRAWN.update({
    'ID_Shape': shape(ellipse(8, 8, 6.5, 4.5, *SHAPE)),
    'ID_ShapeEllipse': shape(ellipse(8, 8, 6.5, 4.5, *SHAPE)),
    'ID_ShapeRectangle': shape(rect(1.5, 3.5, 13, 9, *SHAPE)),
    'ID_ShapeRoundRect': shape(rect(1.5, 3.5, 13, 9, *SHAPE, rx=3)),
    'ID_ShapeDiamond': s_poly([(8, 1.5), (14.5, 8), (8, 14.5), (1.5, 8)]),
    'ID_NorthTriangle': s_poly([(8, 2.5), (14.5, 13.5), (1.5, 13.5)]),
    'ID_ShapeSouthTriangle': s_poly([(1.5, 2.5), (14.5, 2.5), (8, 13.5)]),
    'ID_ShapeWestTriangle': s_poly([(2.5, 8), (13.5, 1.5), (13.5, 14.5)]),
    'ID_ShapeEastTriangle': s_poly([(2.5, 1.5), (13.5, 8), (2.5, 14.5)]),
    'ID_ShapeHexagon': s_poly([(1.5, 8), (4.5, 2.5), (11.5, 2.5), (14.5, 8), (11.5, 13.5), (4.5, 13.5)]),
    'ID_ShapeRectEdgeBump': edge_rect(RAISED, SUNKEN),
    'ID_ShapeRectEdgeEtched': edge_rect(SUNKEN, RAISED),
    'ID_ShapeRectEdgeRaised': edge_rect(RAISED, None),
    'ID_ShapeRectEdgeSunken': edge_rect(SUNKEN, None),
    'ID_ShapeTriangleRectangle': s_poly([(1.5, 13.5), (1.5, 2.5), (14.5, 13.5)]),
    'ID_ShapePentagon': s_poly(regular(5, 8, 8.5, 6.8)),
    'ID_ShapeOctogon': s_poly(regular(8, 8, 8, 7, -67.5)),
    'ID_ShapeProcess': shape(rect(1.5, 3.5, 13, 9, *SHAPE)),
    'ID_ShapeAlternateProcess': shape(rect(1.5, 3.5, 13, 9, *SHAPE, rx=3)),
    'ID_ShapeDesicion': s_poly([(8, 2.5), (14.5, 8), (8, 13.5), (1.5, 8)]),
    'ID_ShapeData': s_poly([(4.5, 3.5), (14.5, 3.5), (11.5, 12.5), (1.5, 12.5)]),
    'ID_ShapePredefinedProcess': shape(rect(1.5, 3.5, 13, 9, *SHAPE), line(4.5, 4, 4.5, 12, SHAPE[1]),
                                       line(11.5, 4, 11.5, 12, SHAPE[1])),
    'ID_ShapeInternalStorage': shape(rect(1.5, 2.5, 13, 11, *SHAPE), line(2, 5.5, 14, 5.5, SHAPE[1]),
                                     line(4.5, 3, 4.5, 13, SHAPE[1])),
    'ID_ShapeDocument': s_path('M1.5 2.5h13v9c-4-3-8 4-13 1z'),
    'ID_ShapeMultiDocument': shape(path('M5.5 .5h10v8', *SHAPE), path('M3.5 2.5h10v8', *SHAPE),
                                   path('M1.5 4.5h10v7.5c-3-2.5-7 3-10 .5z', *SHAPE)),
    'ID_ShapeTermination': shape(rect(1.5, 4.5, 13, 7, *SHAPE, rx=3.5)),
    'ID_ShapePreparation': s_poly([(1.5, 8), (4.5, 3.5), (11.5, 3.5), (14.5, 8), (11.5, 12.5), (4.5, 12.5)]),
    'ID_ShapeManualInput': s_poly([(1.5, 6.5), (14.5, 3.5), (14.5, 12.5), (1.5, 12.5)]),
    'ID_ShapeManualOperation': s_poly([(1.5, 3.5), (14.5, 3.5), (12, 12.5), (4, 12.5)]),
    'ID_ShapeConnector': shape(circle(8, 8, 5.5, *SHAPE)),
    'ID_ShapeOffPageConnection': s_poly([(3.5, 1.5), (12.5, 1.5), (12.5, 9.5), (8, 14.5), (3.5, 9.5)]),
    'ID_ShapeCard': s_poly([(5.5, 2.5), (14.5, 2.5), (14.5, 13.5), (1.5, 13.5), (1.5, 6.5)]),
    'ID_ShapePunchedTape': s_path('M1.5 4c3-3 5 2 6.5 0s4.5-2 6.5 0v8c-3-3-5 2-6.5 0s-4.5-2-6.5 0z'),
    'ID_ShapeSummingJunction': shape(circle(8, 8, 6.5, *SHAPE),
                                     path('M3.4 3.4l9.2 9.2m0-9.2l-9.2 9.2', stroke=SHAPE[1])),
    'ID_ShapeOr': shape(circle(8, 8, 6.5, *SHAPE), path('M8 1.5v13M1.5 8h13', stroke=SHAPE[1])),
    'ID_ShapeCollate': s_path('M2.5 1.5h11l-11 13h11z'),
    'ID_ShapeSort': shape(poly([(8, 1.5), (14.5, 8), (8, 14.5), (1.5, 8)], *SHAPE),
                          line(1.5, 8, 14.5, 8, SHAPE[1])),
    'ID_ShapeExtract': s_poly([(8, 2.5), (14.5, 13.5), (1.5, 13.5)]),
    'ID_ShapeMerge': s_poly([(1.5, 2.5), (14.5, 2.5), (8, 13.5)]),
    'ID_ShapeStoredData': s_path('M4.5 2.5h10c-2.5 2-2.5 9 0 11h-10c-4-2-4-9 0-11z'),
    'ID_ShapeDelay': s_path('M1.5 3.5H9a4.5 4.5 0 0 1 0 9H1.5z'),
    'ID_ShapeSequentialAccessStorage': shape(path('M8 13.5h6.5', stroke=SHAPE[1]), circle(8, 8, 5.5, *SHAPE)),
    'ID_ShapeMagneticDisk': shape(path('M2.5 3.5v9c0 1.4 2.5 2.5 5.5 2.5s5.5-1.1 5.5-2.5v-9', *SHAPE),
                                  ellipse(8, 3.5, 5.5, 2.5, *SHAPE)),
    'ID_ShapeDirectAccessStorage': shape(path('M3.5 2.5h9c1.4 0 2.5 2.5 2.5 5.5s-1.1 5.5-2.5 5.5h-9', *SHAPE),
                                         ellipse(3.5, 8, 2.5, 5.5, *SHAPE)),
    'ID_ShapeDisplay': s_path('M1.5 8l3-4.5H11c3.5 0 3.5 9 0 9H4.5z'),
    'ID_ShapeTransport': s_poly([(1.5, 5.5), (9.5, 5.5), (9.5, 2.5), (14.5, 8), (9.5, 13.5), (9.5, 10.5),
                                 (1.5, 10.5)]),
    'ID_ShapeProcessIso9000': shape(rect(1.5, 3.5, 13, 9, *SHAPE), rect(2, 4, 12, 2, SHAPE[1])),
})

LOCK_PRESSED = padlock(True)   # picture of ID_Lock_UnlockDrawing while pressed

def tool_order():
    """The tool IDs in the order of the caption block of the English language file."""
    ids, inside = [], False
    with open(os.path.join(HERE, '..', 'languages', 'English.lng'), encoding='utf-8') as f:
        for raw in f:
            text = raw.strip()
            if text == '; Main toolbar and menu captions':
                inside = True
            elif inside and text.startswith('[') and text != '[frmMain]':
                break
            elif inside and '=' in text:
                ids.append(text.split('=', 1)[0])
    return ids


def main():
    if not os.path.isdir(TANGO):
        sys.exit('Install the Debian package tango-icon-theme first (%s is missing).' % TANGO)
    copied = dict(COPIED)
    clash = set(copied) & set(DRAWN)
    if clash:
        sys.exit('Both copied and drawn: %s' % sorted(clash))
    ids = tool_order()
    unknown = (set(copied) | set(DRAWN)) - set(ids)
    if unknown:
        sys.exit('Not tools of the main toolbar: %s' % sorted(unknown))

    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(os.path.join(OUT, '22x22'))
    index = []
    for tool in ids:
        if tool in copied:
            name = tool + '.png'
            shutil.copyfile(os.path.join(TANGO, '16x16', copied[tool] + '.png'), os.path.join(OUT, name))
            shutil.copyfile(os.path.join(TANGO, '22x22', copied[tool] + '.png'),
                            os.path.join(OUT, '22x22', name))
        elif tool in DRAWN:
            name = tool + '.svg'
            with open(os.path.join(OUT, name), 'w', encoding='utf-8') as f:
                f.write(DRAWN[tool])
        else:
            continue
        index.append('%s=%s\n' % (tool, name))
    with open(os.path.join(OUT, 'Lock.svg'), 'w', encoding='utf-8') as f:
        f.write(LOCK_PRESSED)
    with open(os.path.join(OUT, 'index.txt'), 'w', encoding='utf-8') as f:
        f.writelines(index)
    write_licences(ids, copied)


def write_licences(ids, copied):
    rows = ''.join('| `%s` | `%s.png` (16x16 and 22x22) |\n' % (tool, copied[tool])
                   for tool in ids if tool in copied)
    text = LICENCES_TEMPLATE.replace('@ROWS@', rows)
    with open(os.path.join(HERE, 'LICENSES.md'), 'w', encoding='utf-8') as f:
        f.write(text)


LICENCES_TEMPLATE = """# Origin and licence of the icons

Written by `scripts/make-tool-icons.py`; edit the script, not this file.

## share/icons/tools/*.svg

Drawn for this project (simple geometric pictures on a 16x16 grid in the Tango palette):
the entity kinds, links, colour swatches, alignment and position grids, line widths and
border styles, the shape catalogue, grid styles, window arrangement and the other tools
that the Tango theme has no picture for, and `Lock.svg` (the pressed picture of
`ID_Lock_UnlockDrawing`). They are part of this project and under its licence.

## share/icons/tools/*.png and share/icons/tools/22x22/*.png

Copied unchanged from the Tango icon theme 0.8.90, as packaged by Debian
(`tango-icon-theme` 0.8.90-11, files under `/usr/share/icons/Tango/16x16/` and
`/usr/share/icons/Tango/22x22/`), and renamed after the tool that shows them.

Licence: public domain. The Debian copyright file of the package states: "The icons in this
repository are herefore released into the Public Domain", with the Creative Commons Public
Domain Dedication; copyright holders before the dedication: Ulisse Perusin, Steven Garrity,
Lapo Calamandrei, Ryan Collier, Rodney Dawes, Andreas Nilsson, Tuomas Kuosmanen,
Garrett LeSage, Jakub Steiner (2005-2009). Upstream: the Tango Desktop Project.

| Tool | Tango file |
|---|---|
@ROWS@"""

if __name__ == '__main__':
    main()
