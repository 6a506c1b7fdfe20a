#!/usr/bin/env python3
"""Checks the game's SVG pictures against what the SDL front end's parser (nanosvg) can draw.

Every file under resources/ (or the folders given on the command line) must be well-formed XML
with an <svg> root that has width, height and viewBox, and must use only the supported
elements and attributes: no text, reuse, filters, masks, clip paths, style sheets, classes or
external references, and every url(#id) must point to a gradient defined in the same file.
Exits 1 and names each problem when anything is wrong, 0 otherwise.
"""

import os
import re
import sys
import xml.etree.ElementTree as ET

SVG_NS = "{http://www.w3.org/2000/svg}"

ALLOWED = {
    "svg", "g", "defs", "path", "rect", "circle", "ellipse", "line", "polyline", "polygon",
    "linearGradient", "radialGradient", "stop", "title", "desc",
}
FORBIDDEN_ATTRS = {"class", "style", "filter", "mask", "clip-path", "href", "xlink:href"}
URL_ATTRS = {"fill", "stroke"}
GRADIENTS = {"linearGradient", "radialGradient"}
URL_RE = re.compile(r"^url\(#([A-Za-z_][\w.-]*)\)$")


def local(tag):
    return tag[len(SVG_NS):] if tag.startswith(SVG_NS) else tag


def attr_name(name):
    if name.startswith("{http://www.w3.org/1999/xlink}"):
        return "xlink:" + name.split("}", 1)[1]
    return name.split("}", 1)[1] if name.startswith("{") else name


def check_file(path):
    problems = []
    try:
        tree = ET.parse(path)
    except ET.ParseError as err:
        return ["%s: not well-formed XML: %s" % (path, err)]
    root = tree.getroot()
    if root.tag != SVG_NS + "svg":
        problems.append("%s: root element is %s, not an SVG <svg>" % (path, root.tag))
        return problems
    for key in ("width", "height", "viewBox"):
        if not root.get(key):
            problems.append("%s: <svg> has no %s" % (path, key))
    vb = root.get("viewBox", "").replace(",", " ").split()
    if len(vb) == 4:
        try:
            w, h = float(vb[2]), float(vb[3])
            if w <= 0 or h <= 0:
                problems.append("%s: viewBox has no area" % path)
        except ValueError:
            problems.append("%s: viewBox is not four numbers" % path)
    elif root.get("viewBox"):
        problems.append("%s: viewBox is not four numbers" % path)

    ids = {}
    refs = []
    for el in root.iter():
        if not isinstance(el.tag, str):
            continue  # comments and processing instructions
        name = local(el.tag)
        if not el.tag.startswith(SVG_NS):
            problems.append("%s: element %s is outside the SVG namespace" % (path, el.tag))
            continue
        if name not in ALLOWED:
            problems.append("%s: element <%s> is not supported" % (path, name))
        for raw, value in el.attrib.items():
            a = attr_name(raw)
            if a in FORBIDDEN_ATTRS:
                problems.append("%s: <%s> uses attribute %s" % (path, name, a))
            if "url(" in value:
                m = URL_RE.match(value.strip())
                if a not in URL_ATTRS or not m:
                    problems.append("%s: <%s %s=\"%s\"> is not a local gradient reference"
                                    % (path, name, a, value))
                else:
                    refs.append((name, m.group(1)))
        if el.get("id"):
            ids[el.get("id")] = name
    for name, ref in refs:
        if ref not in ids:
            problems.append("%s: <%s> refers to #%s, which is not defined" % (path, name, ref))
        elif ids[ref] not in GRADIENTS:
            problems.append("%s: <%s> refers to #%s, which is not a gradient" % (path, name, ref))
    return problems


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    roots = argv[1:] or [os.path.join(here, "..", "resources")]
    files = []
    for root in roots:
        if os.path.isfile(root):
            files.append(root)
            continue
        if not os.path.isdir(root):
            print("check-svg: %s does not exist" % root, file=sys.stderr)
            return 1
        for dirpath, _, names in os.walk(root):
            files.extend(os.path.join(dirpath, n) for n in names if n.lower().endswith(".svg"))
    problems = []
    for path in sorted(files):
        problems.extend(check_file(path))
    for p in problems:
        print(p, file=sys.stderr)
    if not files:
        print("check-svg: no SVG files found", file=sys.stderr)
        return 1
    print("check-svg: %d files, %d problems" % (len(files), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
