#!/bin/bash
# The program's resources as they are pass; each change below to a copy of
# them (an edit to one file) is refused with the message given. Then the
# code and the tests of the source tree hand the resource calls names,
# never numbers.
#   run.sh ZENA_EMBED RESOURCE_FOLDER LIBRARY_IDS_HEADER SOURCE_TREE
set -u
embed=$1 resources=$2 library_ids=$3 tree=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Runs the embedder on the copy in $work/res; prints its messages.
embed_copy() {
    "$embed" "$work/res/resources.list" "$work/res/strings.txt" "$work/out.cpp" \
        "$work/library_ids.h" "$work/res/resource.h" 2>&1
}
fresh_copy() {
    rm -rf "$work/res"
    cp -r "$resources" "$work/res"
    cp "$library_ids" "$work/library_ids.h"
}

fresh_copy
if ! out=$(embed_copy); then
    echo "FAIL: the resources as they are: $out"
    failures=$((failures + 1))
fi

# file | sed expression | message expected
cases=(
    "res/dialogs/detailed.dlg|s/^EDITTEXT 5423 /EDITTEXT 5499 /|detailed.dlg: control 5499 has no name"
    "res/dialogs/detailed.dlg|/^EDITTEXT 5423 /d|IDC_STAR_LIMIT = 5423: no such control in .*detailed.dlg"
    "res/dialogs/configure.dlg|s/^AUTORADIOBUTTON 1006 /AUTORADIOBUTTON 1099 /|configure.dlg: control 1099 has no name"
    "res/dialogs/change_password.dlg|s/^EDITTEXT 2012 /EDITTEXT 2013 /|IDC_AGAIN_PASSWORD = 2012: no such control"
    "res/strings.txt|\$a 300\tA text without a name|strings.txt:[0-9]*: string 300 has no name"
    "res/strings.txt|/^243\t/d|IDS_DEGREE_LABEL = 243: no such string"
    "library_ids.h|/IDS_HELP_FILE = 1009/d|strings.txt:[0-9]*: string 1009 has no name"
    "res/resources.list|/^ICON 1790 /d|IDI_IRREGULAR_GALAXY = 1790: no such icon"
    "res/resources.list|/^DIALOG 101 /d|IDD_RELATED = 101: no such dialog"
    "res/resources.list|\$a DIALOG 102 dialogs/related.dlg|resources.list:[0-9]*: dialog 102 has no name"
    "res/resource.h|s/IDS_UT_LABEL = 212,/IDS_UT_LABEL = 212, IDS_UT = 212,/|IDS_UT has the value of IDS_UT_LABEL"
    "res/resource.h|s/IDS_UT_LABEL = 212,/IDS_UT_LABEL = 0x212,/|IDS_UT_LABEL is not a plain number"
    "res/resource.h|s/IDS_UT_LABEL = 212,/IDX_UT_LABEL = 212,/|IDX_UT_LABEL: not a known kind of id"
    "res/resource.h|s/Controls of IDD_DETAILED/Controls of IDD_RELATED/|control 1001 has no name"
    "res/resource.h|s/Controls of IDD_TIME_ZONE_NOTICE/Controls of IDD_TIME_ZONE/|controls of IDD_TIME_ZONE, which is no dialog resource"
)
for c in "${cases[@]}"; do
    IFS='|' read -r file edit want <<<"$c"
    fresh_copy
    sed -i "$edit" "$work/$file"
    if out=$(embed_copy); then
        echo "FAIL: $file, $edit: accepted"
        failures=$((failures + 1))
    elif ! grep -q -- "$want" <<<"$out"; then
        echo "FAIL: $file, $edit: wanted \"$want\", got:"
        echo "$out"
        failures=$((failures + 1))
    fi
done
echo "${#cases[@]} changes refused, $failures failures"

# A number of three digits or more where a dialog, control or string id is
# handed over: the call's second argument, or MAKEINTRESOURCE's.
calls='GetDlgItem\w*|SetDlgItem\w*|IsDlgButtonChecked|CheckDlgButton|CheckRadioButton|SendDlgItemMessage'
calls="$calls|DialogClick|DialogFocus|LoadString|LoadText|LoadFormat"
pattern="\\b($calls)\\((?:[^,()]|\\([^()]*\\))*,\\s*[0-9]{3,}\\b|MAKEINTRESOURCE\\(\\s*[0-9]{3,}"
if raw=$(cd "$tree" && grep -rnP --include='*.cpp' --include='*.h' "$pattern" saver platform tests bench); then
    echo "FAIL: resource ids written as numbers (name them in resource.h or scrnsave_resource.h):"
    echo "$raw"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
