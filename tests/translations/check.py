#!/usr/bin/env python3
"""Each translation against the texts to translate.

check.py POT PO...

For every LANG.po: msgcmp finds each text of the pot translated (none
missing, none fuzzy), msgfmt --check finds its formats and header sound;
and in each dialog the translated texts keep one mnemonic each wherever the
English has one, no two controls of a dialog sharing a letter. Prints each
fault with the language and the text, and exits 1 when there is one.
"""
import collections
import re
import subprocess
import sys


def entries(path):
    """(references, msgid, msgstr) of each entry of a .po or .pot file."""
    text = open(path, encoding="utf-8").read()
    out = []
    for block in text.split("\n\n"):
        refs = " ".join(re.findall(r"^#\. (.*)$", block, re.M))
        m = re.search(r'^msgid ((?:".*"\n?)+)msgstr ((?:".*"\n?)+)', block, re.M)
        if not m:
            continue
        def unquote(s):
            return "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', s)).replace('\\"', '"').replace("\\n", "\n").replace("\\\\", "\\")
        out.append((refs, unquote(m.group(1)), unquote(m.group(2))))
    return out


def mnemonic(text):
    """The letter after a single '&' (lower case), '' without one, None for two."""
    found = [text[i + 1] for i in range(len(text) - 1) if text[i] == "&" and text[i + 1] != "&"
             and (i == 0 or text[i - 1] != "&")]
    if len(found) > 1:
        return None
    return found[0].lower() if found else ""


def main():
    pot, pos = sys.argv[1], sys.argv[2:]
    faults = []
    # The dialog each text of the pot is in, from the comment zena_embed writes.
    dialogs = collections.defaultdict(list)
    for refs, msgid, _ in entries(pot):
        for dialog in re.findall(r"(dialogs/[a-z_]+\.dlg): control", refs):
            dialogs[dialog].append(msgid)
    for po in pos:
        lang = po.rsplit("/", 1)[-1][:-3]
        for command in (["msgcmp", po, pot], ["msgfmt", "--check", "-o", "/dev/null", po]):
            run = subprocess.run(command, capture_output=True, text=True)
            if run.returncode != 0:
                faults.append(f"{lang}: {' '.join(command[:1])}: {run.stderr.strip()}")
        translated = {msgid: msgstr for _, msgid, msgstr in entries(po) if msgid}
        for dialog, msgids in sorted(dialogs.items()):
            letters = collections.defaultdict(list)
            for msgid in msgids:
                english, text = mnemonic(msgid), translated.get(msgid, "")
                if not english or not text:
                    continue
                mine = mnemonic(text)
                if not mine:
                    faults.append(f"{lang}: {dialog}: '{text}' needs one mnemonic, as '{msgid}' has")
                else:
                    letters[mine].append(text)
            for letter, texts in letters.items():
                if len(set(texts)) > 1:
                    faults.append(f"{lang}: {dialog}: mnemonic '{letter}' on {', '.join(sorted(set(texts)))}")
    for f in faults:
        print("FAIL:", f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
