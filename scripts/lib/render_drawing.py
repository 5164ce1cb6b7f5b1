"""Renders a DXF drawing that Velmoric wrote as a PNG picture for the
documents: the whole drawing on the left, its text block enlarged on the
right, black on white as on paper. Uses ezdxf's drawing add-on with
matplotlib (Debian's python3-ezdxf and python3-matplotlib).

  render_drawing.py DRAWING.dxf PICTURE.png
"""

import sys

import ezdxf
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (after the backend is chosen)
from ezdxf.addons.drawing import Frontend, RenderContext  # noqa: E402
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend  # noqa: E402
from ezdxf.addons.drawing.properties import LayoutProperties  # noqa: E402
from matplotlib.font_manager import FontProperties  # noqa: E402

# The drawing's text style names a CAD font that no Linux system has; its
# text is drawn in a face with Japanese forms (the title holds an
# ideographic space), from Debian's fonts-noto-cjk.
FAMILY = "Noto Sans CJK JP"


def draw(doc, ax):
    layout = doc.modelspace()
    properties = LayoutProperties.from_layout(layout)
    properties.set_colors("#ffffff")  # paper white; colour 7 then draws black
    context = RenderContext(doc)
    context.set_current_layout(layout)
    Frontend(context, MatplotlibBackend(ax, font=FontProperties(family=FAMILY))).draw_layout(
        layout, finalize=True, layout_properties=properties)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    source, picture = sys.argv[1:]
    doc = ezdxf.readfile(source)
    # A layer that the template does not define is drawn as CAD programs draw
    # it: in colour 7, black on white.
    for entity in doc.modelspace():
        if entity.dxf.layer not in doc.layers:
            doc.layers.add(entity.dxf.layer, color=7)
    for style in doc.styles:
        style.dxf.font = FAMILY
    texts = [e for e in doc.modelspace() if e.dxftype() == "TEXT"]
    if not texts:
        raise SystemExit(f"{source}: no text to enlarge")

    figure = plt.figure(figsize=(10, 5), facecolor="#ffffff")
    whole = figure.add_axes([0.0, 0.0, 0.5, 1.0])
    text = figure.add_axes([0.52, 0.05, 0.46, 0.9])
    draw(doc, whole)
    draw(doc, text)
    # The text block: from the lowest row to the title, as wide as the
    # longest row is about to be.
    heights = [e.dxf.height for e in texts]
    x0 = min(e.dxf.insert.x for e in texts)
    y0 = min(e.dxf.insert.y for e in texts)
    y1 = max(e.dxf.insert.y + e.dxf.height for e in texts)
    width = max(len(e.dxf.text) * e.dxf.height * 0.75 for e in texts)
    margin = max(heights)
    text.set_xlim(x0 - margin, x0 + width + margin)
    text.set_ylim(y0 - margin, y1 + margin)
    text.set_aspect("equal", adjustable="box")
    for spine in text.spines.values():
        spine.set_visible(True)
        spine.set_edgecolor("#808080")
    figure.savefig(picture, dpi=100, facecolor="#ffffff")


if __name__ == "__main__":
    main()
