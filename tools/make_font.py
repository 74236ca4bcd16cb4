#!/usr/bin/python3
"""Copies a TrueType font and renames its family, so the compiled-in font is found
under the family name the library asks for.  Usage: make_font.py SOURCE DEST FAMILY"""
import sys

from fontTools.ttLib import TTFont


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    source, dest, family = sys.argv[1:]
    font = TTFont(source)
    names = font["name"]
    subfamily = names.getDebugName(2) or "Regular"
    for record in list(names.names):
        if record.nameID in (1, 16):
            names.setName(family, record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID == 4:
            names.setName(f"{family} {subfamily}", 4, record.platformID, record.platEncID, record.langID)
        elif record.nameID == 6:
            names.setName(f"{family}-{subfamily}".replace(" ", ""), 6, record.platformID, record.platEncID,
                          record.langID)
    font.save(dest)
    return 0


if __name__ == "__main__":
    sys.exit(main())
