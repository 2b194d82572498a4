#!/usr/bin/python3
"""Makes the programs' pictures: piece discs, glyph strips, whole piece sets, marker icons, toolbar and button
pictures and board textures.

Run from anywhere; writes into resources/pictures/ of the repository:
  BITMAP/<id>.png         disc bitmaps, glyph strips and piece sets (loaded by the board drawer)
  ICON/<id>.png           the 32 x 32 marker icons and the 16 x 16 engine-state icons; ICON/<id>_<pixels>.png
                          the same at the display scales 1.25, 1.5 and 2
  TOOL/<name>_<pixels>.png  toolbar, button and list pictures at their base size and the display scales
  PIC/<name>.*            the ten board textures (JPEG, GIF, BMP)

Needs Python 3 with PIL and numpy (Debian: python3-pil, python3-numpy) and, for the Chinese piece characters,
fonts-wqy-zenhei. The outputs are committed; the build only embeds them. Every random choice is seeded, so a
second run writes the same files.
"""

import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "resources", "pictures")

CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"
SYMBOL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
LETTER_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"

# Image order of a piece set: red rook, cannon, knight, pawn, elephant, advisor, king, then black in the same order.
RED_CHARS = "俥炮傌兵相仕帥"
BLACK_CHARS = "車砲馬卒象士將"
PIECE_CHARS = RED_CHARS + BLACK_CHARS
FIGURINES = ["\u265c", None, "\u265e", "\u265f", "\u265d", "\u265b", "\u265a"]  # None: the cannon is drawn
LETTERS = "RCHPEAK"

WHITE = (255, 255, 255)
TEAL = (0, 128, 128)  # mask colour 0x808000
PURE_RED = (255, 0, 0)
BLACK = (0, 0, 0)

SS = 4  # supersampling factor for shapes


# ---------------------------------------------------------------------------------------------------------------
# Helpers


def save(img, kind, name, fmt="PNG", ext="png"):
    folder = os.path.join(OUT, kind)
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, f"{name}.{ext}")
    if fmt == "JPEG":
        img.save(path, fmt, quality=90, optimize=True)
    elif fmt == "PNG":
        img.save(path, fmt, optimize=True)
    else:
        img.save(path, fmt)


def flatten(img, background):
    """RGBA -> RGBA whose fully transparent pixels carry the mask colour, so a mask-only reader sees it too."""
    img = img.copy()
    px = np.array(img)
    transparent = px[:, :, 3] == 0
    px[transparent, 0:3] = background
    # No visible pixel may equal the mask colour exactly, or it would turn transparent under a mask.
    visible = ~transparent
    same = visible & np.all(px[:, :, 0:3] == background, axis=2)
    px[same, 0:3] = [c - 3 if c > 127 else c + 3 for c in background]
    return Image.fromarray(px, "RGBA")


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def periodic_noise(w, h, seed, beta=2.0, sx=1.0, sy=1.0):
    """Seamless noise in [0, 1]: white noise filtered by 1/f^beta in the frequency domain (sx, sy stretch axes)."""
    rng = np.random.default_rng(seed)
    white = rng.standard_normal((h, w))
    fy = np.fft.fftfreq(h)[:, None] * h / sy
    fx = np.fft.fftfreq(w)[None, :] * w / sx
    f = np.sqrt(fx * fx + fy * fy)
    f[0, 0] = 1.0
    spectrum = np.fft.fft2(white) / f ** beta
    spectrum[0, 0] = 0
    n = np.real(np.fft.ifft2(spectrum))
    n -= n.min()
    n /= max(n.max(), 1e-9)
    return n


# ---------------------------------------------------------------------------------------------------------------
# Discs


def wood_face(size, seed, light, dark):
    """A square of wood grain (end grain of a turned disc: slightly wavy rings) for the wood discs."""
    n = periodic_noise(size, size, seed, beta=2.8, sx=0.6, sy=1.0)
    yy, xx = np.mgrid[0:size, 0:size] / size
    phase = (yy * 5.0 + xx * 0.5 + n * 1.2) * 2 * math.pi
    grain = (np.sin(phase) * 0.5 + 0.5) ** 2.5
    fine = periodic_noise(size, size, seed + 1, beta=1.0, sx=0.15, sy=2.0)
    t = np.clip(grain * 0.65 + fine * 0.35, 0, 1)
    arr = np.zeros((size, size, 3))
    for i in range(3):
        arr[:, :, i] = light[i] + (dark[i] - light[i]) * t
    return Image.fromarray(arr.astype(np.uint8), "RGB")


def disc(w, h, style, side):
    """One piece disc of w x h pixels, RGBA with a transparent surround: a bevelled disc with an engraved ring."""
    W, H = w * SS, h * SS
    d = min(w, h) - 2 if min(w, h) >= 24 else min(w, h) - 1
    shadow_off = max(1, min(w, h) // 24)
    d -= shadow_off
    D = d * SS
    cx, cy = (W - shadow_off * SS) / 2, (H - shadow_off * SS) / 2
    box = [cx - D / 2, cy - D / 2, cx + D / 2, cy + D / 2]

    if style == "wood":
        face_light, face_dark = ((226, 186, 128), (178, 122, 62)) if side == "red" else ((214, 176, 120), (160, 110, 58))
        rim_dark = (104, 64, 28)
    elif style == "print":
        face_light = face_dark = (255, 255, 255) if side == "red" else (16, 16, 16)
        rim_dark = (0, 0, 0)
    else:
        face_light, face_dark = ((250, 240, 214), (222, 196, 150)) if side == "red" else ((244, 238, 222), (210, 196, 166))
        rim_dark = (128, 92, 50)

    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))

    if style != "print":
        # Soft drop shadow down and right.
        sh = Image.new("L", (W, H), 0)
        ImageDraw.Draw(sh).ellipse([v + shadow_off * SS for v in box], fill=110)
        sh = sh.filter(ImageFilter.GaussianBlur(SS * max(1, min(w, h) / 40)))
        img.paste(Image.new("RGBA", (W, H), (40, 25, 10, 255)), (0, 0), sh)

    # Disc body: rim colour, then the face with a radial gradient lit from the top left.
    body = Image.new("L", (W, H), 0)
    ImageDraw.Draw(body).ellipse(box, fill=255)
    if style == "print":
        face = Image.new("RGB", (W, H), face_light)
        img.paste(Image.new("RGBA", (W, H), rim_dark + (255,)), (0, 0), body)
        inner = Image.new("L", (W, H), 0)
        r = max(SS, D * 0.02)
        ImageDraw.Draw(inner).ellipse([box[0] + r, box[1] + r, box[2] - r, box[3] - r], fill=255)
        img.paste(face, (0, 0), inner)
    else:
        yy, xx = np.mgrid[0:H, 0:W].astype(float)
        dist = np.sqrt((xx - (cx - D * 0.18)) ** 2 + (yy - (cy - D * 0.2)) ** 2) / (D * 0.75)
        t = np.clip(dist, 0, 1) ** 1.4
        if style == "wood":
            tile = wood_face(max(W, H), 17 if side == "red" else 29, face_light, face_dark)
            grain = np.array(tile.crop((0, 0, W, H))).astype(float)
            shade = (1.08 - 0.28 * t)[:, :, None]
            arr = np.clip(grain * shade, 0, 255)
        else:
            arr = np.zeros((H, W, 3))
            for i in range(3):
                arr[:, :, i] = face_light[i] + (face_dark[i] - face_light[i]) * t
        face = Image.fromarray(arr.astype(np.uint8), "RGB")
        img.paste(face, (0, 0), body)

        # Bevel: a light arc at the top left and a dark one at the bottom right along the rim.
        rim_w = max(SS * 1.0, D * 0.07)
        hl = Image.new("L", (W, H), 0)
        ImageDraw.Draw(hl).ellipse(box, outline=255, width=int(rim_w))
        ang = np.arctan2(yy - cy, xx - cx)
        light = np.cos(ang + math.pi * 0.75)  # +1 toward the top left, -1 toward the bottom right
        hl_arr = np.array(hl).astype(float) / 255
        top = Image.fromarray((hl_arr * np.clip(light, 0, 1) * 200).astype(np.uint8), "L")
        bottom = Image.fromarray((hl_arr * np.clip(-light, 0, 1) * 210).astype(np.uint8), "L")
        img.paste(Image.new("RGBA", (W, H), (255, 252, 240, 255)), (0, 0), top)
        img.paste(Image.new("RGBA", (W, H), rim_dark + (255,)), (0, 0), bottom)
        # Outline.
        ImageDraw.Draw(img).ellipse(box, outline=rim_dark + (255,), width=max(SS, int(D * 0.018)))
        # Engraved inner ring: a dark line with a light line just below it.
        if min(w, h) >= 20:
            r = D * 0.40
            lw = max(SS, int(D * 0.02))
            ring = [cx - r, cy - r, cx + r, cy + r]
            ImageDraw.Draw(img).ellipse([v + lw * 0.8 for v in ring], outline=(255, 250, 236, 150), width=lw)
            ImageDraw.Draw(img).ellipse(ring, outline=rim_dark + (200,), width=lw)

    return img.resize((w, h), Image.LANCZOS)


def reached_overlay(w, h):
    """Image 14: corner brackets around the square a piece has just reached."""
    W, H = w * SS, h * SS
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    dr = ImageDraw.Draw(img)
    lw = max(SS * 2, int(min(W, H) * 0.05))
    m = lw // 2
    L = min(W, H) * 0.28
    col = (20, 110, 220, 255)
    for (x, y, sx, sy) in [(m, m, 1, 1), (W - 1 - m, m, -1, 1), (m, H - 1 - m, 1, -1), (W - 1 - m, H - 1 - m, -1, -1)]:
        dr.line([(x, y + sy * L), (x, y), (x + sx * L, y)], fill=col, width=lw, joint="curve")
    return img.resize((w, h), Image.LANCZOS)


def left_mark(w, h):
    """Image 15: a faint ring with a dot on the empty square that a piece has just left."""
    W, H = w * SS, h * SS
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    dr = ImageDraw.Draw(img)
    r = min(W, H) * 0.30
    cx, cy = W / 2, H / 2
    lw = max(SS, int(min(W, H) * 0.045))
    dr.ellipse([cx - r, cy - r, cx + r, cy + r], outline=(20, 110, 220, 200), width=lw)
    r2 = min(W, H) * 0.07
    dr.ellipse([cx - r2, cy - r2, cx + r2, cy + r2], fill=(20, 110, 220, 200))
    return img.resize((w, h), Image.LANCZOS)


def disc_bitmap(ident, w, h, style, background):
    strip = Image.new("RGBA", (4 * w, h), (0, 0, 0, 0))
    strip.paste(disc(w, h, style, "black"), (0, 0))
    strip.paste(disc(w, h, style, "red"), (w, 0))
    if style == "print":
        # The picture set never marks moves; images 14 and 15 stay empty.
        pass
    else:
        strip.paste(reached_overlay(w, h), (2 * w, 0))
        strip.paste(left_mark(w, h), (3 * w, 0))
    # Images 14 and 15 are always added with white as the mask colour.
    left = flatten(strip.crop((0, 0, 2 * w, h)), background)
    right = flatten(strip.crop((2 * w, 0, 4 * w, h)), WHITE)
    out = Image.new("RGBA", (4 * w, h))
    out.paste(left, (0, 0))
    out.paste(right, (2 * w, 0))
    save(out, "BITMAP", ident)


# ---------------------------------------------------------------------------------------------------------------
# Glyphs (dark on white, 14 side by side)


def fit_font(path, text, box_w, box_h, fill=0.82, index=0):
    """The largest font size whose ink box of `text` fits fill * the box."""
    size = int(box_h * 1.2) + 2
    while size > 4:
        font = ImageFont.truetype(path, size, index=index)
        l, t, r, b = font.getbbox(text)
        if r - l <= box_w * fill and b - t <= box_h * fill:
            return font
        size -= 1
    return ImageFont.truetype(path, 4, index=index)


def draw_centred_text(img, text, font, colour, stroke=0, crisp=False):
    dr = ImageDraw.Draw(img)
    if crisp:
        dr.fontmode = "1"  # small glyphs: whole pixels read better than grey smudges
    l, t, r, b = dr.textbbox((0, 0), text, font=font, stroke_width=stroke)
    x = (img.width - (r - l)) / 2 - l
    y = (img.height - (b - t)) / 2 - t
    dr.text((round(x), round(y)), text, font=font, fill=colour, stroke_width=stroke, stroke_fill=colour)


def cannon_pictogram(w, h, colour=(0, 0, 0)):
    """A cannon on its carriage, for the sets without a cannon figurine."""
    W, H = w * SS, h * SS
    img = Image.new("RGB", (W, H), WHITE)
    dr = ImageDraw.Draw(img)
    s = min(W, H)
    ox, oy = (W - s) / 2, (H - s) / 2

    def p(x, y):
        return (ox + x * s, oy + y * s)

    # Barrel pointing up and right, muzzle ring, wheel with hub, and a base plate.
    dr.polygon([p(0.17, 0.62), p(0.30, 0.74), p(0.84, 0.26), p(0.74, 0.15)], fill=colour)
    dr.ellipse([*p(0.70, 0.10), *p(0.90, 0.30)], fill=colour)
    dr.ellipse([*p(0.08, 0.56), *p(0.26, 0.74)], fill=colour)
    dr.ellipse([*p(0.30, 0.52), *p(0.64, 0.86)], fill=colour)
    dr.ellipse([*p(0.39, 0.61), *p(0.55, 0.77)], fill=WHITE)
    dr.ellipse([*p(0.44, 0.66), *p(0.50, 0.72)], fill=colour)
    dr.rectangle([*p(0.14, 0.86), *p(0.86, 0.92)], fill=colour)
    return img.resize((w, h), Image.LANCZOS)


def glyph_image(kind, index, gw, gh):
    """One glyph, dark on white: a piece character, or a figurine for the graphic sets."""
    img = Image.new("RGB", (gw, gh), WHITE)
    if kind == "char":
        ch = PIECE_CHARS[index]
        font = fit_font(CJK_FONT, ch, gw, gh, fill=0.84)
        stroke = 1 if gh >= 40 else 0
        draw_centred_text(img, ch, font, BLACK, stroke, crisp=16 <= gh < 24)
        if gh < 16:
            # Tiny glyphs are mostly edge: strengthen the grey so the strokes take the piece colour.
            img = img.point(lambda v: max(0, 255 - int((255 - v) * 1.7)))
        return img
    t = index % 7
    if FIGURINES[t] is None:
        s = int(min(gw, gh) * 0.86)
        pic = cannon_pictogram(s, s)
        img.paste(pic, ((gw - s) // 2, (gh - s) // 2))
        return img
    font = fit_font(SYMBOL_FONT, FIGURINES[t], gw, gh, fill=0.90)
    draw_centred_text(img, FIGURINES[t], font, BLACK)
    return img


def glyph_bitmap(ident, gw, gh, kind):
    strip = Image.new("RGB", (14 * gw, gh), WHITE)
    for i in range(14):
        strip.paste(glyph_image(kind, i, gw, gh), (i * gw, 0))
    save(strip, "BITMAP", ident)


# ---------------------------------------------------------------------------------------------------------------
# Whole piece sets


def piece_with_glyph(size_w, size_h, style, side, glyph, colour, font_fill=0.62, stroke=0, font_path=CJK_FONT):
    """A finished piece: a disc with a coloured glyph (used for the fixed sets)."""
    base = disc(size_w, size_h, style, side)
    layer = Image.new("RGBA", base.size, (0, 0, 0, 0))
    if glyph == "cannon":
        s = int(min(size_w, size_h) * 0.56)
        pic = cannon_pictogram(s, s).convert("L")
        alpha = Image.eval(pic, lambda v: 255 - v)
        solid = Image.new("RGBA", (s, s), colour + (255,))
        layer.paste(solid, ((size_w - s) // 2, (size_h - s) // 2), alpha)
    else:
        font = fit_font(font_path, glyph, size_w, size_h, fill=font_fill)
        mask = Image.new("L", base.size, 0)
        draw_centred_text(mask, glyph, font, 255, stroke)
        layer.paste(Image.new("RGBA", base.size, colour + (255,)), (0, 0), mask)
    return Image.alpha_composite(base, layer)


def scalable_set():
    """Bitmap 407: the western set, 16 images of 100 x 100 on pure red: letters on discs."""
    n = 100
    strip = Image.new("RGBA", (16 * n, n), (0, 0, 0, 0))
    for i in range(14):
        side = "red" if i < 7 else "black"
        colour = (200, 24, 24) if i < 7 else (24, 24, 24)
        strip.paste(piece_with_glyph(n, n, "simple", side, LETTERS[i % 7], colour, 0.50, 0, LETTER_FONT), (i * n, 0))
    strip.paste(reached_overlay(n, n), (14 * n, 0))
    strip.paste(left_mark(n, n), (15 * n, 0))
    save(flatten(strip, PURE_RED), "BITMAP", "407")


def fixed_set(ident, n, background, style, red, black, fill):
    strip = Image.new("RGBA", (16 * n, n), (0, 0, 0, 0))
    for i in range(14):
        side = "red" if i < 7 else "black"
        strip.paste(piece_with_glyph(n, n, style, side, PIECE_CHARS[i], red if i < 7 else black, fill), (i * n, 0))
    strip.paste(reached_overlay(n, n), (14 * n, 0))
    strip.paste(left_mark(n, n), (15 * n, 0))
    save(flatten(strip, background), "BITMAP", ident)


def small_set():
    """Bitmap 286: 16 images of 17 x 17 on black for the previews: coloured discs with light characters."""
    n = 17
    strip = Image.new("RGBA", (16 * n, n), (0, 0, 0, 0))
    for i in range(14):
        W = n * SS
        img = Image.new("RGBA", (W, W), (0, 0, 0, 0))
        dr = ImageDraw.Draw(img)
        face = (196, 36, 30) if i < 7 else (52, 56, 66)
        rim = (120, 16, 12) if i < 7 else (20, 22, 28)
        dr.ellipse([SS * 0.5, SS * 0.5, W - SS * 0.5, W - SS * 0.5], fill=rim)
        dr.ellipse([SS * 1.3, SS * 1.3, W - SS * 1.3, W - SS * 1.3], fill=face)
        img = img.resize((n, n), Image.LANCZOS)
        mask = Image.new("L", (n, n), 0)
        font = ImageFont.truetype(CJK_FONT, 12)
        draw_centred_text(mask, PIECE_CHARS[i], font, 255)
        img.paste(Image.new("RGBA", (n, n), (255, 246, 220, 255)), (0, 0), mask)
        strip.paste(img, (i * n, 0))
    strip.paste(reached_overlay(n, n), (14 * n, 0))
    strip.paste(left_mark(n, n), (15 * n, 0))
    save(flatten(strip, BLACK), "BITMAP", "286")


# ---------------------------------------------------------------------------------------------------------------
# Marker icons (32 x 32)


def icon(draw_fn, size=32):
    W = size * SS
    img = Image.new("RGBA", (W, W), (0, 0, 0, 0))
    draw_fn(ImageDraw.Draw(img), W)
    return img.resize((size, size), Image.LANCZOS)


def stroke(W, width, base=32):
    """A stroke of `width` supersampled pixels at the base size, scaled to an icon of W supersampled pixels."""
    return max(1, round(width * W / (base * SS)))


def target_dot(dr, W):
    r = W * 0.17
    c = W / 2
    dr.ellipse([c - r, c - r, c + r, c + r], fill=(40, 170, 60, 215), outline=(10, 80, 20, 255), width=stroke(W, SS * 2))


def illegal_cross(dr, W):
    c, r = W / 2, W * 0.22
    for (a, b) in [((c - r, c - r), (c + r, c + r)), ((c - r, c + r), (c + r, c - r))]:
        dr.line([a, b], fill=(120, 0, 0, 255), width=stroke(W, SS * 5))
        dr.line([a, b], fill=(235, 30, 30, 255), width=stroke(W, SS * 3))


def book_ring(dr, W):
    c = W / 2
    pts = []
    for k in range(10):
        r = W * (0.36 if k % 2 == 0 else 0.17)
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((c + r * math.cos(a), c + r * math.sin(a)))
    dr.polygon(pts, fill=(255, 200, 30, 235), outline=(150, 90, 0, 255))


def attacked_badge(colour, dark):
    def fn(dr, W):
        # A warning triangle in the lower middle of the icon, so it sits on the lower edge of the piece.
        c = W / 2
        top, bottom, half = W * 0.50, W * 0.97, W * 0.27
        dr.polygon([(c, top), (c + half, bottom), (c - half, bottom)], fill=colour + (240,), outline=dark + (255,))
        dr.line([(c, top + W * 0.12), (c, bottom - W * 0.16)], fill=(255, 255, 255, 255), width=stroke(W, SS * 3))
        r = SS * 1.6 * W / (32 * SS)
        dr.ellipse([c - r, bottom - W * 0.10 - r, c + r, bottom - W * 0.10 + r], fill=(255, 255, 255, 255))
    return fn


def state_icon(kind, size=16):
    # The thinking pane's engine state, 16 x 16: idle (a grey disc), computing (a green disc with a gear-like
    # ring), pondering (an amber disc with a pause sign).
    def fn(dr, W):
        c, r = W / 2, W * 0.42
        w = stroke(W, SS * 2, 16)
        if kind == "idle":
            dr.ellipse([c - r, c - r, c + r, c + r], fill=(170, 170, 170, 255), outline=(90, 90, 90, 255), width=w)
        elif kind == "computing":
            dr.ellipse([c - r, c - r, c + r, c + r], fill=(40, 180, 60, 255), outline=(10, 90, 20, 255), width=w)
            for k in range(8):
                a = k * math.pi / 4
                dr.line([(c + r * 0.35 * math.cos(a), c + r * 0.35 * math.sin(a)),
                         (c + r * 0.8 * math.cos(a), c + r * 0.8 * math.sin(a))], fill=(255, 255, 255, 255), width=w)
        else:
            dr.ellipse([c - r, c - r, c + r, c + r], fill=(240, 170, 30, 255), outline=(140, 80, 0, 255), width=w)
            for dx in (-0.25, 0.25):
                dr.rectangle([c + (dx - 0.1) * r, c - 0.45 * r, c + (dx + 0.1) * r, c + 0.45 * r], fill=(255, 255, 255, 255))
    img = Image.new("RGBA", (size * SS, size * SS), (0, 0, 0, 0))
    fn(ImageDraw.Draw(img), size * SS)
    return img.resize((size, size), Image.LANCZOS)


def scaled_sizes(base):
    """The sizes of a picture for the display scales 1, 1.25, 1.5 and 2, rounded half up (as the programs ask)."""
    return [(base * quarters + 2) // 4 for quarters in (4, 5, 6, 8)]


def state_icons():
    for ident, kind in [("176", "idle"), ("177", "computing"), ("178", "pondering")]:
        for size in scaled_sizes(16):
            name = ident if size == 16 else f"{ident}_{size}"
            save(flatten(state_icon(kind, size), (231, 231, 231)), "ICON", name)


def icons():
    state_icons()
    for ident, fn in [("347", target_dot), ("180", illegal_cross), ("337", book_ring),
                      ("343", attacked_badge((230, 60, 30), (120, 20, 0))),
                      ("340", attacked_badge((40, 90, 220), (10, 30, 110)))]:
        for size in scaled_sizes(32):
            save(flatten(icon(fn, size), WHITE), "ICON", ident if size == 32 else f"{ident}_{size}")


# ---------------------------------------------------------------------------------------------------------------
# Toolbar and button pictures, each at the sizes of the display scales 1, 1.25, 1.5 and 2 of its base size.
# A picture is drawn on a grid of 16 units a side, supersampled; straight edges fall on whole output pixels, so
# every size is crisp, not a scaled copy of another.

INK = (56, 56, 64, 255)
PAPER = (255, 255, 255, 255)
LINE = (150, 156, 170, 255)
NAVY = (28, 78, 168, 255)
NAVY_DARK = (14, 40, 100, 255)


class Canvas:
    def __init__(self, n):
        self.n = n
        self.W = n * SS
        self.img = Image.new("RGBA", (self.W, self.W), (0, 0, 0, 0))
        self.dr = ImageDraw.Draw(self.img)

    def e(self, u):
        """The supersampled coordinate of the pixel edge nearest to u units."""
        return round(u * self.n / 16) * SS

    def f(self, u):
        """The exact supersampled coordinate of u units (for slanted and round shapes)."""
        return u * self.W / 16

    def w(self, units=1.0):
        """A stroke of whole output pixels, `units` wide at 16 pixels."""
        return max(1, round(units * self.n / 16)) * SS

    def box(self, x0, y0, x1, y1, fill, outline=INK, width=1.0):
        X0, Y0, X1, Y1 = self.e(x0), self.e(y0), self.e(x1) - 1, self.e(y1) - 1
        if outline is None:
            self.dr.rectangle([X0, Y0, X1, Y1], fill=fill)
            return
        w = self.w(width)
        self.dr.rectangle([X0, Y0, X1, Y1], fill=outline)
        if X1 - X0 >= 2 * w and Y1 - Y0 >= 2 * w:
            self.dr.rectangle([X0 + w, Y0 + w, X1 - w, Y1 - w], fill=fill)

    def hline(self, x0, x1, y, colour=LINE, width=1.0):
        Y = self.e(y)
        self.dr.rectangle([self.e(x0), Y, self.e(x1) - 1, Y + self.w(width) - 1], fill=colour)

    def poly(self, points, fill, outline=INK, width=1.0):
        pts = [(self.f(x), self.f(y)) for x, y in points]
        self.dr.polygon(pts, fill=fill)
        if outline is not None:
            self.dr.line(pts + [pts[0]], fill=outline, width=self.w(width), joint="curve")

    def disc(self, cx, cy, r, fill, outline=INK, width=1.0):
        box = [self.f(cx - r), self.f(cy - r), self.f(cx + r), self.f(cy + r)]
        self.dr.ellipse(box, fill=outline if outline is not None else fill)
        if outline is not None:
            w = self.w(width)
            self.dr.ellipse([box[0] + w, box[1] + w, box[2] - w, box[3] - w], fill=fill)

    def text(self, text, colour, fill=0.8):
        font = fit_font(LETTER_FONT, text, self.W, self.W, fill=fill)
        draw_centred_text(self.img, text, font, colour)

    def picture(self):
        return self.img.resize((self.n, self.n), Image.BOX)


def pic_new(c):
    c.poly([(3, 1), (10, 1), (13.5, 4.5), (13.5, 15), (3, 15)], PAPER)
    c.poly([(10, 1), (10, 4.5), (13.5, 4.5)], (214, 218, 226, 255))
    for y in (7, 9.5, 12):
        c.hline(5, 11.5, y)


def pic_open(c):
    c.poly([(1, 3), (6, 3), (7.5, 4.5), (13, 4.5), (13, 14), (1, 14)], (214, 160, 48, 255), (120, 80, 10, 255))
    c.poly([(3.5, 7.5), (15.5, 7.5), (13, 14), (1, 14)], (250, 212, 96, 255), (120, 80, 10, 255))


def pic_save(c):
    c.box(1, 1, 15, 15, (52, 100, 190, 255), NAVY_DARK)
    c.box(4, 2, 12, 8, PAPER, None)
    c.hline(5, 11, 4)
    c.hline(5, 11, 6)
    c.box(5, 10, 11, 15, (200, 206, 216, 255), NAVY_DARK)
    c.box(8, 11, 10, 14, NAVY_DARK, None)


def pic_copy(c):
    c.box(1, 1, 10, 11, PAPER)
    c.box(6, 5, 15, 15, PAPER)
    for y in (8, 10, 12):
        c.hline(8, 13, y)


def pic_paste(c):
    c.box(2, 2, 13, 15, (196, 150, 92, 255), (110, 72, 30, 255))
    c.box(5, 1, 10, 4, (180, 184, 192, 255))
    c.box(7, 6, 15, 15, PAPER)
    for y in (9, 11, 13):
        c.hline(9, 13, y)


def pic_print(c):
    c.box(4, 1, 12, 7, PAPER)
    c.box(1, 6, 15, 12, (190, 194, 202, 255))
    c.box(4, 10, 12, 15, PAPER)
    c.hline(5.5, 10.5, 12)
    c.box(12, 7.5, 14, 9, (40, 180, 60, 255), None)


def pic_about(c):
    c.disc(8, 8, 7, (40, 110, 210, 255), NAVY_DARK)
    c.disc(8, 4.6, 1.3, PAPER, None)
    c.box(7, 7, 9, 13, PAPER, None)


NAV_FILL = (40, 150, 70, 255)
NAV_EDGE = (12, 80, 30, 255)


def pic_first(c):
    c.box(2, 3, 4.5, 13, NAV_FILL, NAV_EDGE)
    c.poly([(14, 2.5), (14, 13.5), (5, 8)], NAV_FILL, NAV_EDGE)


def pic_last(c):
    c.box(11.5, 3, 14, 13, NAV_FILL, NAV_EDGE)
    c.poly([(2, 2.5), (2, 13.5), (11, 8)], NAV_FILL, NAV_EDGE)


def pic_back(c):
    c.poly([(1.5, 8), (8, 1.5), (8, 5), (14.5, 5), (14.5, 11), (8, 11), (8, 14.5)], NAV_FILL, NAV_EDGE)


def pic_forward(c):
    c.poly([(14.5, 8), (8, 1.5), (8, 5), (1.5, 5), (1.5, 11), (8, 11), (8, 14.5)], NAV_FILL, NAV_EDGE)


def pic_move_now(c):
    c.poly([(10, 0.8), (2.5, 9), (7.5, 9), (5, 15.2), (13.5, 6.2), (8.5, 6.2), (11.5, 0.8)],
           (252, 196, 40, 255), (150, 90, 0, 255))


def pic_pause(c):
    c.box(3, 2, 7, 14, (70, 120, 200, 255), NAVY_DARK)
    c.box(9, 2, 13, 14, (70, 120, 200, 255), NAVY_DARK)


def pic_hint(c):
    c.disc(8, 6.5, 5.5, (255, 226, 80, 255), (150, 110, 0, 255))
    c.box(5.5, 11, 10.5, 15, (170, 174, 184, 255))
    c.hline(5.5, 10.5, 13, INK)
    c.disc(6.2, 4.8, 1.3, (255, 250, 220, 255), None)


def pic_flip(c):
    c.box(7.5, 1, 8.5, 15, LINE, None)
    c.poly([(1, 8), (5, 4), (5, 6.5), (11, 6.5), (11, 4), (15, 8), (11, 12), (11, 9.5), (5, 9.5), (5, 12)],
           (70, 120, 200, 255), NAVY_DARK)


def arc_arrow(c, cx, cy, r, a0, a1, width, fill, edge, clockwise=True):
    """A curved arrow on the circle (cx, cy, r) from angle a0 clockwise to a1 (degrees, y down), its head at the
    end it moves to."""
    box = [c.f(cx - r), c.f(cy - r), c.f(cx + r), c.f(cy + r)]
    rim = c.w(0.5)
    c.dr.arc(box, a0, a1, fill=edge, width=c.w(width) + rim)
    c.dr.arc([v + (rim if i < 2 else -rim) / 2 for i, v in enumerate(box)], a0 + 3, a1 - 3, fill=fill,
             width=c.w(width) - rim)
    a = math.radians(a1 if clockwise else a0)
    ux, uy = math.cos(a), math.sin(a)
    tx, ty = (-uy, ux) if clockwise else (uy, -ux)
    mid = r - width / 2
    bx, by = cx + ux * mid, cy + uy * mid
    half, length = width * 1.15, width * 1.4
    c.poly([(bx + ux * half, by + uy * half), (bx - ux * half, by - uy * half), (bx + tx * length, by + ty * length)],
           fill, edge)


def pic_rotate(c):
    arc_arrow(c, 8, 8, 6.5, 240, 150, 2.5, (70, 120, 200, 255), NAVY_DARK)


def pic_pencil(c):
    # A pencil from the bottom left (its point) to the top right.
    def along(t, s):
        # t along the pencil from the point (0) to the end (1), s across it (-1 .. 1).
        x0, y0, x1, y1, half = 2, 14, 13.5, 2.5, 2.2
        dx, dy = (x1 - x0), (y1 - y0)
        length = math.hypot(dx, dy)
        px, py = -dy / length * half, dx / length * half
        return (x0 + dx * t + px * s, y0 + dy * t + py * s)

    c.poly([along(0.25, -1), along(0.82, -1), along(0.82, 1), along(0.25, 1)], (250, 196, 60, 255), (120, 80, 10, 255))
    c.poly([along(0.82, -1), along(1, -1), along(1, 1), along(0.82, 1)], (236, 130, 140, 255), (120, 40, 50, 255))
    c.poly([along(0, 0), along(0.25, -1), along(0.25, 1)], (240, 214, 170, 255), (120, 80, 10, 255))
    c.poly([along(0, 0), along(0.09, -0.36), along(0.09, 0.36)], INK, None)


def pic_bubble(c):
    c.poly([(3.5, 10), (3.5, 15), (8.5, 10)], PAPER, NAVY_DARK)
    c.box(1, 1.5, 15, 11, PAPER, NAVY_DARK)
    c.box(2, 10, 8, 11, PAPER, None)
    for y in (4, 6.5):
        c.hline(3.5, 12.5, y, NAVY)
    c.hline(3.5, 9, 9, NAVY)


def pic_note(c):
    c.box(2, 1, 14, 15, (255, 238, 140, 255), (150, 120, 20, 255))
    c.box(2, 1, 14, 4, (240, 200, 60, 255), (150, 120, 20, 255))
    for y in (6.5, 9, 11.5):
        c.hline(4, 12, y, (170, 140, 60, 255))


def pic_database(c):
    body, edge = (120, 160, 220, 255), NAVY_DARK
    c.dr.ellipse([c.f(1.5), c.f(10.5), c.f(14.5), c.f(15)], fill=edge)
    c.dr.rectangle([c.f(1.5), c.f(3.25), c.f(14.5), c.f(12.75)], fill=edge)
    w = c.w(1)
    c.dr.ellipse([c.f(1.5) + w, c.f(10.5) + w, c.f(14.5) - w, c.f(15) - w], fill=body)
    c.dr.rectangle([c.f(1.5) + w, c.f(3.25), c.f(14.5) - w, c.f(12.75)], fill=body)
    for y in (6.5, 9.5):
        c.dr.arc([c.f(1.5), c.f(y - 2.25), c.f(14.5), c.f(y + 2.25)], 0, 180, fill=edge, width=w)
    c.dr.ellipse([c.f(1.5), c.f(1), c.f(14.5), c.f(5.5)], fill=edge)
    c.dr.ellipse([c.f(1.5) + w, c.f(1) + w, c.f(14.5) - w, c.f(5.5) - w], fill=(190, 214, 244, 255))


def pic_criteria(c):
    c.poly([(1, 2), (15, 2), (9.5, 8.5), (9.5, 14.5), (6.5, 12.5), (6.5, 8.5)], (150, 180, 230, 255), NAVY_DARK)


def letter(text):
    def fn(c):
        c.text(text, NAVY_DARK, 0.74)
    return fn


def pic_home(c):
    c.poly([(8, 1.5), (15, 8), (13, 8), (13, 14.5), (3, 14.5), (3, 8), (1, 8)], (236, 224, 200, 255), (110, 72, 30, 255))
    c.box(6.5, 9.5, 9.5, 14.5, (170, 110, 60, 255), (110, 72, 30, 255))


def pic_undo(c):
    arc_arrow(c, 8, 10, 6, 195, 345, 2.5, NAV_FILL, NAV_EDGE, clockwise=False)


def pic_redo(c):
    arc_arrow(c, 8, 10, 6, 195, 345, 2.5, NAV_FILL, NAV_EDGE)


def pic_tick(c):
    c.poly([(1.5, 8.5), (4, 6), (6.5, 9), (12.5, 2.5), (15, 5), (6.5, 14)], (50, 170, 70, 255), NAV_EDGE)


def pic_cross(c):
    c.poly([(2, 4.5), (4.5, 2), (8, 5.5), (11.5, 2), (14, 4.5), (10.5, 8), (14, 11.5), (11.5, 14), (8, 10.5),
            (4.5, 14), (2, 11.5), (5.5, 8)], (226, 40, 40, 255), (120, 0, 0, 255))


def turn_disc(colour):
    def fn(c):
        c.disc(8, 8, 6, colour, tuple(int(v * 0.55) for v in colour[:3]) + (255,))
        c.dr.line([(c.f(5.2), c.f(10.8)), (c.f(10.8), c.f(5.2))], fill=PAPER, width=c.w(1.5))
        c.dr.line([(c.f(10.8), c.f(5.2)), (c.f(10.8), c.f(9))], fill=PAPER, width=c.w(1.5))
        c.dr.line([(c.f(10.8), c.f(5.2)), (c.f(7), c.f(5.2))], fill=PAPER, width=c.w(1.5))
    return fn


def pic_game(c):
    c.box(3, 1, 13, 15, (250, 250, 240, 255), (128, 128, 128, 255))
    for y in (4.5, 7.5, 10.5):
        c.hline(5, 11, y, (128, 128, 128, 255))


def pic_game_marked(c):
    pic_game(c)
    for (a, b) in [((1.5, 1.5), (14.5, 14.5)), ((1.5, 14.5), (14.5, 1.5))]:
        c.dr.line([(c.f(a[0]), c.f(a[1])), (c.f(b[0]), c.f(b[1]))], fill=(220, 0, 0, 255), width=c.w(2.2))


def kind_picture(computer, colour):
    """A person or a screen in the side's colour, for the option sheet's player-kind buttons (34 pixels)."""
    def u(v):
        return v * 16 / 34

    def fn(c):
        edge = c.w(0.9)
        if computer:
            c.dr.rectangle([c.f(u(6)), c.f(u(6)), c.f(u(28)), c.f(u(21))], fill=PAPER, outline=colour, width=edge)
            c.dr.rectangle([c.f(u(14)), c.f(u(21)), c.f(u(20)), c.f(u(25))], fill=colour)
            c.dr.rectangle([c.f(u(9)), c.f(u(25)), c.f(u(25)), c.f(u(29))], fill=colour)
        else:
            c.disc(u(17), u(10), u(5.5), colour, None)
            c.dr.pieslice([c.f(u(7)), c.f(u(17)), c.f(u(27)), c.f(u(35))], 180, 360, fill=colour)
    return fn


# Name, drawing, base sizes: 16 for Kes's toolbars, 24 for the viewers' toolbar, 26 for the Modify bar, 13 for
# the database window's game list, 34 for the option sheet's player-kind buttons.
TOOL_PICTURES = [
    ("new", pic_new, (16, 26)),
    ("open", pic_open, (16, 24)),
    ("save", pic_save, (16,)),
    ("copy", pic_copy, (16,)),
    ("paste", pic_paste, (16,)),
    ("print", pic_print, (16,)),
    ("about", pic_about, (16, 24)),
    ("first", pic_first, (16, 24, 26)),
    ("back", pic_back, (16, 24)),
    ("forward", pic_forward, (16, 24)),
    ("last", pic_last, (16, 24, 26)),
    ("move_now", pic_move_now, (16,)),
    ("pause", pic_pause, (16,)),
    ("hint", pic_hint, (16,)),
    ("flip", pic_flip, (16, 24)),
    ("rotate", pic_rotate, (16, 24)),
    ("pencil", pic_pencil, (16, 24)),
    ("bubble", pic_bubble, (16,)),
    ("note", pic_note, (16,)),
    ("database", pic_database, (24,)),
    ("criteria", pic_criteria, (24,)),
    ("english", letter("E"), (24,)),
    ("vietnamese", letter("V"), (24,)),
    ("home", pic_home, (26,)),
    ("undo", pic_undo, (26,)),
    ("redo", pic_redo, (26,)),
    ("tick", pic_tick, (26,)),
    ("cross", pic_cross, (26,)),
    ("turn_red", turn_disc((210, 0, 0, 255)), (26,)),
    ("turn_blue", turn_disc((0, 0, 170, 255)), (26,)),
    ("game", pic_game, (13,)),
    ("human_red", kind_picture(False, (200, 0, 0, 255)), (34,)),
    ("human_blue", kind_picture(False, (0, 0, 170, 255)), (34,)),
    ("computer_red", kind_picture(True, (200, 0, 0, 255)), (34,)),
    ("computer_blue", kind_picture(True, (0, 0, 170, 255)), (34,)),
    ("game_marked", pic_game_marked, (13,)),
]


def tool_pictures():
    for name, draw_fn, bases in TOOL_PICTURES:
        for size in sorted({size for base in bases for size in scaled_sizes(base)}):
            c = Canvas(size)
            draw_fn(c)
            save(c.picture(), "TOOL", f"{name}_{size}")


# ---------------------------------------------------------------------------------------------------------------
# Board textures (seamless tiles)

TEX = 256


def colourise(t, stops):
    """Maps values in [0, 1] through colour stops [(position, (r, g, b)), ...]."""
    out = np.zeros(t.shape + (3,))
    pos = np.array([p for p, _ in stops])
    for i in range(3):
        out[:, :, i] = np.interp(t, pos, [c[i] for _, c in stops])
    return out


def wood_texture(seed, stops, rings, warp):
    yy, xx = np.mgrid[0:TEX, 0:TEX] / TEX
    n = periodic_noise(TEX, TEX, seed, beta=2.8, sx=0.5, sy=1.0)
    phase = (yy * rings + n * warp) * 2 * math.pi
    grain = np.sin(phase) * 0.5 + 0.5
    grain = grain ** 2.2
    fibre = periodic_noise(TEX, TEX, seed + 7, beta=1.0, sx=0.12, sy=2.0)
    blotch = periodic_noise(TEX, TEX, seed + 11, beta=2.6)
    t = np.clip(grain * 0.55 + fibre * 0.35 + blotch * 0.20 - 0.05, 0, 1)
    return Image.fromarray(np.clip(colourise(t, stops), 0, 255).astype(np.uint8), "RGB")


def marble_texture(seed, base, vein, kx, ky, turb, sharp, speckle=0.0):
    yy, xx = np.mgrid[0:TEX, 0:TEX] / TEX
    n = periodic_noise(TEX, TEX, seed, beta=2.3)
    n2 = periodic_noise(TEX, TEX, seed + 3, beta=2.2)
    phase = (xx * kx + yy * ky + n * turb) * 2 * math.pi
    v = 1 - np.abs(np.sin(phase))
    v = v ** sharp
    n3 = periodic_noise(TEX, TEX, seed + 9, beta=2.0)
    v2 = (1 - np.abs(np.sin((xx * ky - yy * kx + n3 * turb * 1.3) * 2 * math.pi))) ** (sharp * 2)
    v = np.maximum(v, v2 * 0.6)
    cloud = (n2 - 0.5) * 0.35
    fine = (periodic_noise(TEX, TEX, seed + 5, beta=0.3) - 0.5) * speckle
    t = np.clip(v * 0.85 + cloud + fine + 0.1, 0, 1)
    arr = colourise(t, [(0.0, base[0]), (0.45, base[1]), (1.0, vein)])
    return Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8), "RGB")


def felt_texture(seed):
    fine = periodic_noise(TEX, TEX, seed, beta=0.2)
    mid = periodic_noise(TEX, TEX, seed + 1, beta=1.2)
    t = np.clip(fine * 0.5 + mid * 0.5, 0, 1)
    arr = colourise(t, [(0.0, (38, 96, 52)), (0.5, (58, 126, 70)), (1.0, (84, 152, 92))])
    return Image.fromarray(arr.astype(np.uint8), "RGB")


def paper_texture(seed):
    fibres = periodic_noise(TEX, TEX, seed, beta=0.8, sx=4.0, sy=1.0)
    fibres2 = periodic_noise(TEX, TEX, seed + 1, beta=0.8, sx=1.0, sy=4.0)
    blotch = periodic_noise(TEX, TEX, seed + 2, beta=2.5)
    t = np.clip(fibres * 0.3 + fibres2 * 0.3 + blotch * 0.4, 0, 1)
    arr = colourise(t, [(0.0, (214, 200, 168)), (0.5, (236, 226, 200)), (1.0, (248, 242, 224))])
    return Image.fromarray(arr.astype(np.uint8), "RGB")


def textures():
    save(wood_texture(101, [(0.0, (236, 200, 146)), (0.6, (214, 170, 110)), (1.0, (176, 124, 70))], 7, 1.6),
         "PIC", "JPG_WOOD1", "JPEG", "jpg")
    save(wood_texture(202, [(0.0, (222, 170, 108)), (0.6, (196, 138, 78)), (1.0, (150, 96, 48))], 10, 2.2),
         "PIC", "JPG_WOOD4", "JPEG", "jpg")
    save(wood_texture(303, [(0.0, (196, 132, 86)), (0.6, (168, 104, 64)), (1.0, (118, 66, 38))], 6, 2.8),
         "PIC", "JPG_WOOD11", "JPEG", "jpg")
    save(felt_texture(404), "PIC", "JPG_GREEN", "JPEG", "jpg")
    save(paper_texture(505), "PIC", "JPG_PAPER", "JPEG", "jpg")
    # Marble 1 is a GIF (a palette of 256 colours) and marble 4 a Windows bitmap, as the loader must read both.
    rook1 = marble_texture(606, ((236, 236, 232), (222, 222, 218)), (140, 140, 146), 1, 2, 1.4, 6, 0.08)
    save(rook1.quantize(256, dither=Image.Dither.FLOYDSTEINBERG), "PIC", "JPG_ROOK1", "GIF", "gif")
    save(marble_texture(707, ((214, 220, 208), (196, 206, 190)), (96, 124, 100), 2, 1, 1.8, 5, 0.08),
         "PIC", "JPG_ROOK2", "JPEG", "jpg")
    save(marble_texture(808, ((232, 214, 204), (220, 196, 184)), (168, 120, 110), 1, 1, 2.0, 7, 0.06),
         "PIC", "JPG_ROOK3", "JPEG", "jpg")
    save(marble_texture(909, ((238, 228, 204), (226, 212, 182)), (186, 160, 120), 2, 3, 1.2, 8, 0.10),
         "PIC", "JPG_ROOK4", "BMP", "bmp")
    save(marble_texture(1111, ((200, 200, 204), (176, 178, 184)), (96, 98, 108), 1, 3, 2.4, 4, 0.12),
         "PIC", "JPG_ROOK11", "JPEG", "jpg")


# ---------------------------------------------------------------------------------------------------------------


def main():
    for path in (CJK_FONT, SYMBOL_FONT, LETTER_FONT):
        if not os.path.exists(path):
            sys.exit(f"missing font {path} (Debian: fonts-wqy-zenhei, fonts-dejavu-core)")

    # Disc bitmaps: id, image width, height, style. The board sets use white as the mask colour.
    for ident, w, h, style in [("360", 72, 70, "simple"), ("355", 56, 56, "simple"), ("345", 48, 47, "simple"),
                               ("333", 43, 42, "simple"), ("357", 30, 30, "simple"), ("353", 20, 20, "simple"),
                               ("364", 24, 24, "simple"), ("372", 72, 73, "wood"), ("168", 45, 45, "wood"),
                               ("369", 36, 36, "wood"), ("370", 25, 24, "wood")]:
        disc_bitmap(ident, w, h, style, WHITE)
    disc_bitmap("383", 80, 80, "print", TEAL)

    # Glyph strips: id, glyph width, height, kind.
    for ident, gw, gh, kind in [("359", 55, 55, "char"), ("274", 42, 41, "char"), ("162", 44, 32, "char"),
                                ("270", 21, 21, "char"), ("352", 14, 14, "char"), ("368", 50, 48, "figure"),
                                ("169", 43, 36, "figure"), ("362", 25, 24, "figure"), ("363", 21, 21, "figure")]:
        glyph_bitmap(ident, gw, gh, kind)

    scalable_set()
    small_set()
    # The viewers' set: 30-pixel pieces on the teal mask colour.
    fixed_set("172", 30, TEAL, "simple", (220, 20, 20), (20, 20, 20), 0.58)
    icons()
    tool_pictures()
    textures()


if __name__ == "__main__":
    main()
