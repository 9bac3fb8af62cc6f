#!/usr/bin/env bash
# Packs Orvane.scr into its Windows Installer package for one architecture:
#   scripts/pack-msi.sh x64|x86 VERSION PRODUCT-CODE ORVANE.SCR ORVANE.ICO OUT.msi
# (paths relative to the folder it runs in). wixl builds the package from resources/Orvane.wxs;
# msibuild then writes what wixl cannot, so that the user's choice of screen saver (SCRNSAVE.EXE,
# which SETASSAVER=1 sets) is never lost to Orvane's uninstall or upgrade:
# - ORVANESAVER, set first of all, is the path that the package writes as the choice; the
#   package's search finds the choice as it is now in CURRENTSAVER.
# - The Choice component, which writes the choice, is permanent: Windows Installer would
#   otherwise delete the value at uninstall whatever it holds by then.
# - Uninstalling deletes it with reg.exe, run as the user, only while it still names Orvane; not
#   while an upgrade removes the older version.
# - An upgrade does not carry the older version's features over (Windows would write Orvane's
#   path again over a screen saver chosen since); the package sets Orvane as the screen saver
#   when SETASSAVER=1 (resources/Orvane.wxs), or when upgrading while it already is.
# - A repair (REINSTALL=ALL, as Programs and Features' Repair and msiexec /f set it) would write
#   every installed component's registry values again, the choice among them: the choice is the
#   only value that the package writes, so a repair writes none unless SETASSAVER=1 asks.
set -euo pipefail
[ $# = 6 ] || { sed -n '2,3p' "$0" >&2; exit 2; }
arch=$1 out=$6
wxs=$(dirname "$0")/../resources/Orvane.wxs
wixl -a "$arch" -D Arch="$arch" -D Version="$2" -D ProductCode="$3" -D Scr="$4" -D Icon="$5" \
    -o "$out" "$wxs"

# cell TABLE KEY COLUMN [KEY-COLUMN]: one column of the row whose key (column 1 unless told) is
# KEY.
cell() {
    msiinfo export "$out" "$1" | tr -d '\r' |
        awk -F'\t' -v k="$2" -v c="$3" -v kc="${4:-1}" 'NR > 3 && $kc == k { print $c }'
}
folder=$(cell Component Choice 3)      # System64Folder or SystemFolder, known from the start
file=$(cell File OrvaneScr 3 | sed 's/.*|//') # the long name of "SHORT|long"
attributes=$(cell Component Choice 4)
upgrade_code=$(cell Upgrade WIX_UPGRADE_DETECTED 1 7)
below_version=$(cell Upgrade WIX_UPGRADE_DETECTED 3 7)
upgrade_attributes=$(cell Upgrade WIX_UPGRADE_DETECTED 5 7)
first=$(($(cell InstallExecuteSequence AppSearch 3) + 1))
# After the search, before the features are chosen (wixl may put it first of all).
before_cost=$(($(cell InstallExecuteSequence CostFinalize 3) - 1))
after_removal=$(($(cell InstallExecuteSequence RemoveRegistryValues 3) + 1))
permanent=16
migrate_features=1
set_property=51
# An exe in a folder: deferred, in the user's name (so HKCU is theirs), and a failure to delete
# does not undo the uninstall.
run_deferred=$((34 + 1024 + 64))
choose='SETASSAVER = 1 OR (WIX_UPGRADE_DETECTED AND CURRENTSAVER ~= ORVANESAVER)'
insert_action() { echo "INSERT INTO $1 (Action, Condition, Sequence) VALUES ('$2', '$3', $4)"; }
msibuild "$out" \
    -q "UPDATE Component SET Attributes = $((attributes | permanent)) WHERE Component = 'Choice'" \
    -q "DELETE FROM Upgrade WHERE ActionProperty = 'WIX_UPGRADE_DETECTED'" \
    -q "INSERT INTO Upgrade (UpgradeCode, VersionMax, Attributes, ActionProperty)
        VALUES ('$upgrade_code', '$below_version', $((upgrade_attributes & ~migrate_features)),
                'WIX_UPGRADE_DETECTED')" \
    -q "INSERT INTO CustomAction (Action, Type, Source, Target)
        VALUES ('FindOrvaneSaver', $set_property, 'ORVANESAVER', '[$folder]$file')" \
    -q "$(insert_action InstallUISequence FindOrvaneSaver '' "$first")" \
    -q "$(insert_action InstallExecuteSequence FindOrvaneSaver '' "$first")" \
    -q "UPDATE InstallUISequence SET Condition = '$choose', Sequence = $before_cost
        WHERE Action = 'ChooseAsSaver'" \
    -q "UPDATE InstallExecuteSequence SET Condition = '$choose', Sequence = $before_cost
        WHERE Action = 'ChooseAsSaver'" \
    -q "INSERT INTO CustomAction (Action, Type, Source, Target)
        VALUES ('ForgetOrvaneSaver', $run_deferred, '$folder',
                '\"[$folder]reg.exe\" delete \"HKCU\\Control Panel\\Desktop\" /v SCRNSAVE.EXE /f')" \
    -q "UPDATE InstallExecuteSequence SET Condition = 'NOT REINSTALL OR SETASSAVER = 1'
        WHERE Action = 'WriteRegistryValues'" \
    -q "$(insert_action InstallExecuteSequence ForgetOrvaneSaver \
        'REMOVE = "ALL" AND NOT UPGRADINGPRODUCTCODE AND CURRENTSAVER ~= ORVANESAVER' \
        "$after_removal")"
