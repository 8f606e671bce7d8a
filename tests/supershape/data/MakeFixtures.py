#!/usr/bin/env python3
"""Writes the SuperShape card file fixtures of this folder byte by byte from the card file
format (component records of published properties, Image.Data where Image is declared),
independently of the program's own writer. Run it from this folder; the tests read the files
it writes."""
import struct


def short_str(text):
    b = text.encode("cp1252")
    return bytes([len(b)]) + b


def integer(v):
    if -128 <= v <= 127:
        return b"\x02" + struct.pack("<b", v)
    if -32768 <= v <= 32767:
        return b"\x03" + struct.pack("<h", v)
    return b"\x04" + struct.pack("<i", v)


def ident(name):
    return b"\x07" + short_str(name)


def string(text):
    return b"\x06" + short_str(text)


def binary(data):
    return b"\x0a" + struct.pack("<I", len(data)) + data


COLOURS = {0x000000: "clBlack", 0x000080: "clMaroon", 0x008000: "clGreen", 0x008080: "clOlive",
           0x800000: "clNavy", 0x800080: "clPurple", 0x808000: "clTeal", 0x808080: "clGray",
           0xC0C0C0: "clSilver", 0x0000FF: "clRed", 0x00FF00: "clLime", 0x00FFFF: "clYellow",
           0xFF0000: "clBlue", 0xFF00FF: "clFuchsia", 0xFFFF00: "clAqua", 0xFFFFFF: "clWhite"}


def colour(v):
    return ident(COLOURS[v]) if v in COLOURS else integer(v)


def prop(name, value):
    return short_str(name) + value


def bmp_4bit_8x8():
    """A 16-colour 8 x 8 brush: a brick pattern, stored bottom row first."""
    palette = [(0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128), (128, 0, 0), (128, 0, 128),
               (128, 128, 0), (192, 192, 192), (128, 128, 128), (0, 0, 255), (0, 255, 0),
               (0, 255, 255), (255, 0, 0), (255, 0, 255), (255, 255, 0), (255, 255, 255)]
    rows = ["44444448", "44444448", "44444448", "88888888",
            "44484444", "44484444", "44484444", "88888888"]  # top row first
    pixels = b""
    for row in reversed(rows):
        pixels += bytes(int(row[i], 16) << 4 | int(row[i + 1], 16) for i in range(0, 8, 2))
    info = struct.pack("<IiiHHIIiiII", 40, 8, 8, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    pal = b"".join(bytes([b, g, r, 0]) for (r, g, b) in palette)
    offset = 14 + len(info) + len(pal)
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return header + info + pal + pixels


def super_shape(name, left, top, width, height, back=0xFFFFFF, fill="gdUp", fore=0,
                to=0, percent=50, outline=0, outline_style="psSolid", outline_width=1,
                pattern="bsClear", corner=25, shadow=0, depth=5, orient="soNone",
                shape="gstRectangle", angle=90, surface="stBrushTransparent", vectors=10,
                last_file="", image=b""):
    props = [prop("Left", integer(left)), prop("Top", integer(top)),
             prop("Width", integer(width)), prop("Height", integer(height)),
             prop("BackColor", colour(back)), prop("FillDirection", ident(fill)),
             prop("ForeColor", colour(fore)), prop("GradientToColor", colour(to))]
    if image:
        props.append(prop("Image.Data", binary(struct.pack("<I", len(image)) + image)))
    props += [prop("InVectorPercent", integer(percent)), prop("OutlineColor", colour(outline)),
             prop("OutlineStyle", ident(outline_style)),
             prop("OutlineWidth", integer(outline_width)), prop("Pattern", ident(pattern)),
             prop("RoundPerc", integer(corner)), prop("ShadowColor", colour(shadow)),
             prop("ShadowDepth", integer(depth)), prop("ShadowOrient", ident(orient))]
    if shape != "gstRectangle":
        props.append(prop("Shape", ident(shape)))
    props += [prop("StartingAngle", integer(angle)), prop("SurfaceType", ident(surface)),
              prop("Vectors", integer(vectors))]
    if last_file:
        props.append(prop("LastBitmapFileNameandPath", string(last_file)))
    return (b"TPF0" + short_str("TSuperShape") + short_str(name) + b"".join(props) +
            b"\x00" + b"\x00")


def card(*records):
    return b"\x01" + b"".join(records) + b"\x00"


FIXTURES = {
    # What the SuperShape tool makes, unchanged.
    "transparent.PRD": card(super_shape("Component0", 10, 20, 25, 25)),
    # A six-point star turned by 45 degrees whose inner vertices lie on the outer circle:
    # reading must not make a standard star of it.
    "solid.PRD": card(super_shape("Component0", 40, 12, 120, 90, back=0xFFFF00, fore=0x123456,
                                  percent=0, outline=0x0000FF, outline_width=3, corner=40,
                                  shadow=0x808080, depth=7, orient="soLowerRight",
                                  shape="gstStar", angle=45, surface="stBrushPattern",
                                  vectors=6, pattern="bsCross")),
    # A texture with the Windows path it was chosen from; a 16-colour bitmap kept as it came.
    "texture.PRD": card(super_shape("Component0", 200, 30, 80, 60, shape="gstTriangleUp",
                                    surface="stBrushImage", outline_style="psDashDot",
                                    last_file="C:\\PRINDLE\\BMBRUSH\\BRICK.BMP",
                                    image=bmp_4bit_8x8()),
                        super_shape("Component1", -5, 150, 300, 40, shape="gstDiamond",
                                    orient="soUpperLeft", depth=12, surface="stBrushPattern",
                                    back=0x80FF80)),
    # A thin gradient bar whose shadow is deeper than half its height allows to change.
    "gradient.PRD": card(super_shape("Component0", 0, 0, 200, 8, back=0xFFFFFF, to=0x800000,
                                     fill="gdLeft", depth=3, orient="soUpperLeft",
                                     shape="gstEllipse", surface="stGradientFill",
                                     outline_style="psClear", outline_width=0)),
}

if __name__ == "__main__":
    for name, data in FIXTURES.items():
        with open(name, "wb") as f:
            f.write(data)
