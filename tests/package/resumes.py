#!/usr/bin/env python3
"""The menu entry and the AppStream file describe the program in the same words, in every
language either carries. Usage: resumes.py FOLDER (the build's packaging folder)"""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True  # nothing written into the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from verifie import verifie, termine  # noqa: E402

dossier = sys.argv[1]
bureau = {}
for ligne in open(os.path.join(dossier, 'configq7.desktop'), encoding='utf-8'):
    m = re.match(r'Comment(?:\[([^]]+)\])?=(.*)$', ligne.rstrip('\n'))
    if m:
        bureau[m.group(1) or ''] = m.group(2)
(chemin,) = glob.glob(os.path.join(dossier, '*.metainfo.xml'))
XML_LANG = '{http://www.w3.org/XML/1998/namespace}lang'
appstream = {s.get(XML_LANG, ''): s.text for s in ET.parse(chemin).getroot().findall('summary')}

for langue in sorted(set(bureau) | set(appstream)):
    a, b = bureau.get(langue), appstream.get(langue)
    verifie('[%s] Comment %r, summary %r' % (langue or 'fr', a, b), a is not None and a == b)
# English at least: a language missing from both would pass the loop unseen.
verifie('an English summary', 'en' in bureau)
termine()
