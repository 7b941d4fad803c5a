#!/usr/bin/env bash
# End-to-end cases of Arkivo: the real program on real folders.
#
#   arkivo_e2e.sh native <path to Arkivo> <case>
#   arkivo_e2e.sh wine   <path to Arkivo.exe> <case>
#
# Natively the common data folder is $ProgramData, a fresh folder per case.
# Under Wine it is C:\ProgramData of the build tree's prefix, whose Arkivo
# folder each case empties first (so wine cases must not run in parallel).
set -u
MODE=$1
EXE=$(readlink -f "$2")
CASE=$3
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
FIXTURES=$ROOT/tests/fixtures

BASE=$(mktemp -d "${TMPDIR:-/tmp}/arkivo-e2e.XXXXXX")
# A log made immutable by a case must be released before anything is removed.
release_log() { chattr -i "$BACKUP/Arkivo.log" 2>/dev/null || true; }
# ON_EXIT: commands a case leaves to undo before the folder goes (mounts,
# immutable marks).
ON_EXIT=:
trap 'release_log; eval "$ON_EXIT"; rm -rf "$BASE"' EXIT
WORK=$BASE/work
mkdir -p "$WORK"

if [ "$MODE" = wine ]; then
  source "$ROOT/scripts/wine-env.sh"
  wine_prefix_ready
  CAD=$WINEPREFIX/drive_c/ProgramData
else
  CAD=$BASE/cad
  mkdir -p "$CAD"
  export ProgramData=$CAD
fi
BACKUP=$CAD/Arkivo
rm -rf "$BACKUP"

failures=0
passes=0

# p PATH: the path as the program must be given it.
p() {
  if [ "$MODE" = wine ]; then unix_to_wine "$1"; else printf '%s' "$1"; fi
}

# arkivo ARGS...: runs the program; its exit code is left in $rc.
arkivo() {
  if [ "$MODE" = wine ]; then
    wine "$EXE" "$@" </dev/null >"$BASE/out" 2>&1
  else
    "$EXE" "$@" </dev/null >"$BASE/out" 2>&1
  fi
  rc=$?
}

ok() { passes=$((passes + 1)); }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect_eq WHAT EXPECTED ACTUAL
expect_eq() {
  if [ "$2" == "$3" ]; then ok; else fail "$1: expected [$2], got [$3]"; fi
}

# expect_rc EXPECTED WHAT
expect_rc() { expect_eq "exit code of $1" "$2" "$rc"; }

# tree DIR: every file and folder below DIR, relative, sorted; folders end in "/".
tree() {
  (cd "$1" 2>/dev/null && find . -mindepth 1 \( -type d -printf '%P/\n' -o -printf '%P\n' \) | LC_ALL=C sort)
}

# expect_tree DIR: compares tree DIR with the lines on standard input.
expect_tree() {
  local expected actual
  expected=$(LC_ALL=C sort)
  actual=$(tree "$1")
  if [ "$expected" == "$actual" ]; then ok; else
    fail "tree of $1 differs"
    diff <(echo "$expected") <(echo "$actual") | sed 's/^/    /'
  fi
}

# under PREFIX: each line of standard input with PREFIX in front (names may
# hold characters that sed would act on).
under() {
  local line
  while IFS= read -r line; do printf '%s%s\n' "$1" "$line"; done
}

# expect_same A B: the two files hold the same bytes.
expect_same() {
  if cmp -s "$1" "$2"; then ok; else fail "$2 differs from $1"; fi
}

# expect_no_output: the program printed nothing.
expect_no_output() {
  if [ -s "$BASE/out" ]; then fail "printed: $(head -c 200 "$BASE/out")"; else ok; fi
}

# messages: the log's messages, each line's "<tick> - <HH:MM:SS> " and CR
# removed. Fails the case for a line without that prefix or its CR LF.
messages() {
  local bad
  bad=$(grep -cavE $'^-?[0-9]+ - [0-2][0-9]:[0-5][0-9]:[0-6][0-9] .*\r$' "$BACKUP/Arkivo.log")
  if [ "$bad" != 0 ]; then fail "$bad log lines without the prefix or CR LF"; fi
  sed -E 's/^-?[0-9]+ - [0-9]{2}:[0-9]{2}:[0-9]{2} //' "$BACKUP/Arkivo.log" | tr -d '\r'
}

# expect_log_line REGEX WHAT: some message of the log matches REGEX (ERE).
expect_log_line() {
  if messages | grep -qE -- "$1"; then ok; else
    fail "log has no line for $2 [$1]"
    messages | sed 's/^/    /'
  fi
}

# expect_no_customer_value: none of the values that the sample's
# CommonConfig.xml holds for its brand, language and customer is in the log's
# messages (the tick counts before them may hold any digits; values of one or
# two characters would match paths).
expect_no_customer_value() {
  local value log
  log=$(messages)
  for value in 'Saved Brand' 'Lingua' 'Italiano' 'it-IT' '1040' 'it.png' 'Dati cliente' 'Officina' 'Rossi' \
    'Figli' 'Via Roma' '40100' 'Bologna' 'Italia' '051 123456' '333 1234567' '051 654321' \
    'officina@example.com'; do
    if grep -qaF -- "$value" <<<"$log"; then
      fail "the log holds the customer's [$value]"
    else
      ok
    fi
  done
}

RESTORE_STEPS='RestoreCommonConfig
RestoreDieselConfig
RestoreEobdIni
RestoreExchangeIn
RestoreExchangeOut
RestoreGasConfig
RestoreOscilloIni
RestoreWizardConfig
RestoreAutodia
RestoreClientManager
RestoreDieselData
RestoreGasData
RestoreOscilloData'

# expect_last_run EXIT STEPS: the log's last run has its start line, the
# steps in that order and an end line with the exit code.
expect_last_run() {
  local run
  run=$(messages | awk '/^Arkivo [0-9.]+ started on /{run=""} {run=run $0 "\n"} END{printf "%s", run}')
  if grep -qE '^Arkivo [0-9]+\.[0-9]+\.[0-9]+ started on [0-9]{4}-[0-9]{2}-[0-9]{2}, arguments: "/' <<<"$run"; then ok; else
    fail "no start line in [$run]"
  fi
  expect_eq "steps of the last run" "$2" "$(sed -n 's/^step //p' <<<"$run")"
  if tail -n 1 <<<"$run" | grep -qE "^end: exit code $1 after [0-9]+ ms\$"; then ok; else
    fail "last line is not the end with exit code $1: [$(tail -n 1 <<<"$run")]"
  fi
}

# install_sample DIR: a copy of the sample installation with an empty
# sub-folder tree in its data folder (git keeps no empty folders).
install_sample() {
  mkdir -p "$1"
  cp -r "$FIXTURES/sample-install/." "$1/"
  mkdir -p "$1/data/empty/inner"
}

# install_fresh DIR: a copy of a freshly installed suite.
install_fresh() {
  mkdir -p "$1"
  cp -r "$FIXTURES/fresh-install/." "$1/"
}

backup_sample() {
  arkivo /backup "$(p "$1/suite")" "$(p "$1/modules")" "$(p "$1/data")"
}

restore_into() {
  arkivo /restore "$(p "$1/config")" "$(p "$1/data")" "$(p "$1/second")" "${@:2}"
}

SAMPLE_BACKUP_TREE='Arkivo.log
CommonConfig.xml
ConfigurationWizard.xml
Data/
Data/autodia/
Data/autodia/Exchange - In/
Data/autodia/Exchange - In/in1.txt
Data/autodia/Exchange - Out/
Data/autodia/Exchange - Out/out1.txt
Data/autodia/session1.dat
Data/autodia/session2.dat
Data/clientmanager/
Data/clientmanager/clients.db
Data/clientmanager/sub/
Data/clientmanager/sub/x.txt
Data/diesel/
Data/diesel/curve.opa
Data/diesel/d1.dat
Data/empty/
Data/empty/inner/
Data/gas/
Data/gas/g1.dat
Data/gas/sample.gas
Data/oscillo/
Data/oscillo/deep/
Data/oscillo/deep/o2.dat
Data/oscillo/o1.dat
Pernix.ini
diesel/
diesel/UPPER.INI
diesel/engine.ini
diesel/map.crk
diesel/notes.txt
diesel/table.xml
eobd.ini
gas/
gas/cfg.xml
gas/g.crk
gas/g.ini
gas/readme.txt
oscillo.ini'

case_exit_codes() {
  local a b c d
  a=$(p "$WORK/a"); b=$(p "$WORK/b"); c=$(p "$WORK/c"); d=$(p "$WORK/d")
  local -a table=(
    "2|"
    "2|/backup"
    "2|/backup $a $b"
    "2|/backup $a $b $c $d"
    "3|/BACKUP $a $b $c"
    "3|backup $a $b $c"
    "3|/x"
    "2|/restore $a $b"
    "2|/restore $a $b $c /common $d"
    "0|/cdnero"
    "0|/cdnero $a"
    "0|/cdnero $a $b $c"
    "3|/CDNERO $a $b"
    "0|/backup $a $b $c"
    "6|/cdnero $a $b"
  )
  local row want args
  for row in "${table[@]}"; do
    want=${row%%|*}
    read -r -a args <<<"${row#*|}"
    arkivo "${args[@]}"
    expect_eq "exit code of [${row#*|}]" "$want" "$rc"
    expect_no_output
  done
  # Nothing to copy anywhere, and the wrong counts touched nothing.
  expect_tree "$WORK" </dev/null
}

case_backup_layout() {
  install_sample "$WORK/pc"
  backup_sample "$WORK/pc"
  expect_rc "/backup of the sample" 0
  expect_no_output
  expect_tree "$BACKUP" <<<"$SAMPLE_BACKUP_TREE"
  expect_same "$WORK/pc/suite/Common/CommonConfig.xml" "$BACKUP/CommonConfig.xml"
  expect_same "$WORK/pc/modules/Utility/Pernix.ini" "$BACKUP/Pernix.ini"
  expect_same "$WORK/pc/modules/gas/sample.gas" "$BACKUP/Data/gas/sample.gas"
  # The data folder is copied last: its diesel\curve.opa wins over the fumi one.
  expect_same "$WORK/pc/data/diesel/curve.opa" "$BACKUP/Data/diesel/curve.opa"
  # The sample itself is unchanged.
  expect_tree "$WORK/pc" < <(tree "$FIXTURES/sample-install"; printf 'data/empty/\ndata/empty/inner/\n')
}

case_backup_over_earlier() {
  install_sample "$WORK/pc"
  mkdir -p "$BACKUP/diesel"
  printf 'old\r\n' >"$BACKUP/diesel/engine.ini"
  printf 'kept\r\n' >"$BACKUP/diesel/old-only.ini"
  backup_sample "$WORK/pc"
  expect_rc "/backup over an earlier backup" 0
  expect_same "$WORK/pc/modules/fumi/engine.ini" "$BACKUP/diesel/engine.ini"
  expect_eq "file of the earlier backup" "kept" "$(tr -d '\r' <"$BACKUP/diesel/old-only.ini")"
}

case_backup_missing_parts() {
  # No settings file and no module folder: only the data folder is copied.
  mkdir -p "$WORK/pc/suite" "$WORK/pc/modules" "$WORK/pc/data/x"
  printf 'x\r\n' >"$WORK/pc/data/x/f.txt"
  backup_sample "$WORK/pc"
  expect_rc "/backup without modules" 0
  expect_tree "$BACKUP" <<<$'Arkivo.log\nData/\nData/x/\nData/x/f.txt'
}

case_backup_step_fails() {
  install_sample "$WORK/pc"
  # A folder where the first step's file must go makes that copy fail.
  mkdir -p "$BACKUP/CommonConfig.xml"
  backup_sample "$WORK/pc"
  expect_rc "/backup whose first step fails" 4
  # Every later step still ran.
  expect_same "$WORK/pc/modules/wizard/ConfigurationWizard.xml" "$BACKUP/ConfigurationWizard.xml"
  expect_same "$WORK/pc/data/oscillo/deep/o2.dat" "$BACKUP/Data/oscillo/deep/o2.dat"
}

# Names that a command interpreter would act on, and accented letters.
SPECIAL='%PATH% & x^y !(1) àé'

case_backup_special_names() {
  local pc="$WORK/$SPECIAL"
  install_sample "$pc"
  mv "$pc/data/autodia" "$pc/data/$SPECIAL"
  backup_sample "$pc"
  expect_rc "/backup of special names" 0
  expect_same "$pc/modules/fumi/engine.ini" "$BACKUP/diesel/engine.ini"
  expect_same "$pc/data/$SPECIAL/Exchange - In/in1.txt" "$BACKUP/Data/$SPECIAL/Exchange - In/in1.txt"
  # Nothing else was created: not in the backup folder, not beside the sample.
  local line
  expect_tree "$BACKUP" < <(while IFS= read -r line; do
    [[ $line == Data/autodia/* ]] && line="Data/$SPECIAL/${line#Data/autodia/}"
    printf '%s\n' "$line"
  done <<<"$SAMPLE_BACKUP_TREE")
  expect_tree "$WORK" < <(echo "$SPECIAL/"; tree "$pc" | under "$SPECIAL/")
}

case_cdnero() {
  local suite="$WORK/suite dir" burner="$WORK/burner"
  mkdir -p "$suite/bancadati/addin/lang" "$burner"
  printf '<s/>\r\n' >"$suite/bancadati/addin/sett.xml"
  printf 'addin\r\n' >"$suite/bancadati/addin/addin.dll"
  printf 'it\r\n' >"$suite/bancadati/addin/lang/it.txt"
  arkivo /cdnero "$(p "$suite")" "$(p "$burner")"
  expect_rc "first /cdnero" 0
  expect_tree "$burner" <<<$'neroaddin/\nneroaddin/addin.dll\nneroaddin/lang/\nneroaddin/lang/it.txt\nneroaddin/settings.xml'
  printf 'changed by the user\r\n' >"$burner/neroaddin/settings.xml"
  arkivo /cdnero "$(p "$suite")" "$(p "$burner")"
  expect_rc "second /cdnero" 6
  expect_same "$suite/bancadati/addin/sett.xml" "$burner/neroaddin/sett.xml"
  expect_eq "settings.xml after the second run" "changed by the user" "$(tr -d '\r' <"$burner/neroaddin/settings.xml")"
  arkivo /cdnero "$(p "$WORK/nothing")" "$(p "$WORK/burner2")"
  expect_rc "/cdnero without an add-in" 6
  arkivo /cdnero "$(p "$suite")" "$(p "$WORK/bad\"quote")"
  expect_rc "/cdnero with a double quote" 6
  expect_tree "$WORK" < <(echo "burner/"; tree "$burner" | under burner/; echo "suite dir/"; tree "$suite" | under "suite dir/")
}

case_restore_round_trip() {
  install_sample "$WORK/pc"
  backup_sample "$WORK/pc"
  expect_rc "/backup before the restore" 0
  install_fresh "$WORK/new"
  restore_into "$WORK/new"
  expect_rc "/restore" 0
  expect_no_output
  local s="$WORK/pc" n="$WORK/new"
  expect_tree "$n" <<'EOF'
config/
config/CommonConfig.xml
config/ConfigurationWizard.xml
config/diesel/
config/diesel/UPPER.INI
config/diesel/engine.ini
config/diesel/map.crk
config/diesel/notes.txt
config/diesel/table.xml
config/eobd/
config/eobd/eobd.ini
config/gas/
config/gas/cfg.xml
config/gas/g.crk
config/gas/g.ini
config/gas/readme.txt
config/oscillo.ini
data/
data/autodia/
data/autodia/In/
data/autodia/In/in1.txt
data/autodia/Out/
data/autodia/Out/out1.txt
data/autodia/rec/
data/autodia/rec/session1.dat
data/autodia/rec/session2.dat
data/clientmanager/
data/clientmanager/clients.db
data/clientmanager/sub/
data/clientmanager/sub/x.txt
data/diesel/
data/diesel/curve.opa
data/diesel/d1.dat
data/diesel/shipped.dat
data/gas/
data/gas/g1.dat
data/gas/sample.gas
data/oscillo/
data/oscillo/deep/
data/oscillo/deep/o2.dat
data/oscillo/o1.dat
EOF
  expect_same "$s/modules/fumi/engine.ini" "$n/config/diesel/engine.ini"
  expect_same "$s/modules/eobd/eobd.ini" "$n/config/eobd/eobd.ini"
  expect_same "$s/modules/oscillo/oscillo.ini" "$n/config/oscillo.ini"
  expect_same "$s/modules/wizard/ConfigurationWizard.xml" "$n/config/ConfigurationWizard.xml"
  expect_same "$s/data/autodia/session2.dat" "$n/data/autodia/rec/session2.dat"
  expect_same "$s/data/autodia/Exchange - Out/out1.txt" "$n/data/autodia/Out/out1.txt"
  expect_same "$s/data/oscillo/deep/o2.dat" "$n/data/oscillo/deep/o2.dat"
  expect_same "$s/modules/gas/sample.gas" "$n/data/gas/sample.gas"
  # The user's choices were merged into the new configuration.
  expect_merged "$n/config/CommonConfig.xml"

  # The log: one run each, every step with its outcome.
  expect_eq "runs in the log" 2 "$(messages | grep -c '^Arkivo .* started on ')"
  expect_last_run 0 "$RESTORE_STEPS"
  expect_log_line '^  merge ".*CommonConfig\.xml" into ".*config.CommonConfig\.xml": [1-9][0-9]* listed values carried over$' "the merge"
  expect_log_line '^  XCOPY ".*eobd\.ini" ".*config.eobd.\" /i /v /y: exit code 0$' "the eobd copy"
  expect_log_line '^  XCOPY ".*Data.oscillo" ".*data.oscillo.\" /e /i /v /y: exit code 0$' "the oscillo data copy"
  expect_eq "failed copies" "" "$(messages | grep '^  XCOPY' | grep -v ': exit code 0$')"
  expect_no_customer_value
}

case_restore_empty_backup() {
  install_fresh "$WORK/new"
  mkdir -p "$BACKUP"
  restore_into "$WORK/new"
  # Every copy has nothing to do, but the merge has no saved file.
  expect_rc "/restore from an empty backup folder" 5
  expect_tree "$WORK/new" < <(tree "$FIXTURES/fresh-install")
  expect_same "$FIXTURES/fresh-install/config/CommonConfig.xml" "$WORK/new/config/CommonConfig.xml"
}

# expect_merged FILE: FILE carries the sample's choices and the rest as installed.
expect_merged() {
  local merged
  merged=$(tr -d '\r' <"$1")
  local line
  for line in '<brand name="Saved Brand"/>' '<platform name="PRO" build="2026"/>' '<titolo-language>Lingua</titolo-language>' \
    '<language name="Italiano" ISOname="it-IT" code="1040" lang="16" subl="1" img="it.png"/>' \
    '<ragioneSociale>Officina Rossi &amp; Figli</ragioneSociale>' '<stato code="IT" region="EU">Italia</stato>' \
    '<email>officina@example.com</email>' '<config version="2">' '<!-- Installed by the new version -->' \
    '<updates url="https://updates.example.com/"/>'; do
    if grep -qxF "  $line" <<<"$merged" || grep -qxF "    $line" <<<"$merged" || grep -qxF "$line" <<<"$merged"; then
      ok
    else
      fail "$1 lacks the line [$line]"
    fi
  done
}

case_restore_common() {
  install_sample "$WORK/pc"
  backup_sample "$WORK/pc"
  install_fresh "$WORK/new"
  mkdir -p "$WORK/new/second"
  cp "$FIXTURES/fresh-install/config/CommonConfig.xml" "$WORK/new/second/"
  restore_into "$WORK/new" /common
  expect_rc "/restore with /common" 0
  expect_merged "$WORK/new/config/CommonConfig.xml"
  expect_merged "$WORK/new/second/CommonConfig.xml"

  # Any other sixth argument: one merge only.
  install_fresh "$WORK/other"
  mkdir -p "$WORK/other/second"
  cp "$FIXTURES/fresh-install/config/CommonConfig.xml" "$WORK/other/second/"
  restore_into "$WORK/other" /COMMON
  expect_rc "/restore with /COMMON" 0
  expect_merged "$WORK/other/config/CommonConfig.xml"
  expect_same "$FIXTURES/fresh-install/config/CommonConfig.xml" "$WORK/other/second/CommonConfig.xml"

  # A second folder without CommonConfig.xml fails the job, after everything else.
  install_fresh "$WORK/third"
  restore_into "$WORK/third" /common
  expect_rc "/restore with /common and no second file" 5
  expect_merged "$WORK/third/config/CommonConfig.xml"
  expect_same "$WORK/pc/data/oscillo/o1.dat" "$WORK/third/data/oscillo/o1.dat"
}

case_restore_quote_in_data_argument() {
  install_sample "$WORK/pc"
  backup_sample "$WORK/pc"
  install_fresh "$WORK/new"
  arkivo /restore "$(p "$WORK/new/config")" "$(p "$WORK/new/da\"ta")" "$(p "$WORK/second")"
  expect_rc "/restore with a double quote in argument 3" 5
  expect_log_line '^  ".*Arkivo.Data.oscillo" -> ".*da"ta.oscillo.": refused: path holds a double quote$' "the refused copy"
  # The configuration side was restored; nothing landed anywhere else.
  expect_same "$WORK/pc/modules/eobd/eobd.ini" "$WORK/new/config/eobd/eobd.ini"
  expect_tree "$WORK/new" < <(tree "$FIXTURES/fresh-install"; tree "$WORK/new/config" | grep -v '^CommonConfig.xml$' | under config/)
}

case_restore_special_names() {
  install_sample "$WORK/pc"
  backup_sample "$WORK/pc"
  local n="$WORK/$SPECIAL"
  install_fresh "$n"
  restore_into "$n"
  expect_rc "/restore into special names" 0
  expect_same "$WORK/pc/modules/fumi/notes.txt" "$n/config/diesel/notes.txt"
  expect_same "$WORK/pc/data/clientmanager/sub/x.txt" "$n/data/clientmanager/sub/x.txt"
  expect_eq "folders beside the installation" "$(printf '%s\n' "$SPECIAL/" pc/)" "$(tree "$WORK" | grep -v '/.' )"
}

case_restore_step_fails() {
  install_sample "$WORK/pc"
  backup_sample "$WORK/pc"
  install_fresh "$WORK/new"
  # A file where the eobd folder must be: that copy fails. (Under Wine an /e
  # copy below a file never ends, so the blocked step is one without /e.)
  printf 'in the way\r\n' >"$WORK/new/config/eobd"
  # And a saved configuration cut short: the merge fails, naming the file.
  printf '<?xml version="1.0"?>\r\n<config>\r\n  <customerInfo>\r\n    <email>officina@example.com</email>\r\n    <citta>Bologna' \
    >"$BACKUP/CommonConfig.xml"
  restore_into "$WORK/new"
  expect_rc "/restore with an unwritable destination" 5
  expect_last_run 5 "$RESTORE_STEPS"
  expect_log_line '^  merge ".*Arkivo.CommonConfig\.xml" into ".*config.CommonConfig\.xml": failed: .*Arkivo.CommonConfig\.xml.' "the failed merge"
  expect_log_line '^  XCOPY ".*Arkivo.eobd\.ini" ".*config.eobd.\" /i /v /y: exit code [1-9][0-9]*$' "the failed eobd copy"
  expect_eq "failed copies" 1 "$(messages | grep '^  XCOPY' | grep -vc ': exit code 0$')"
  expect_log_line '^  XCOPY ".*Data.oscillo" ".*data.oscillo.\" /e /i /v /y: exit code 0$' "a later copy"
  expect_no_customer_value
  expect_same "$FIXTURES/fresh-install/config/CommonConfig.xml" "$WORK/new/config/CommonConfig.xml"
  # The steps after the failing one still copied their items.
  expect_same "$WORK/pc/modules/oscillo/oscillo.ini" "$WORK/new/config/oscillo.ini"
  expect_same "$WORK/pc/data/clientmanager/clients.db" "$WORK/new/data/clientmanager/clients.db"
  expect_same "$WORK/pc/data/oscillo/o1.dat" "$WORK/new/data/oscillo/o1.dat"
  expect_eq "the file in the way" "in the way" "$(tr -d '\r' <"$WORK/new/config/eobd")"
}

# in_throwaway_root DIR ARGS...: runs the native program with DIR as the
# root of its file system (a copy of the program and its libraries, the
# common data folder at /cad), so that nothing it does can reach the real
# root. Its exit code is left in $rc.
in_throwaway_root() {
  local root=$1 lib
  shift
  if [ ! -x "$root/Arkivo" ]; then
    mkdir -p "$root/cad"
    cp "$EXE" "$root/Arkivo"
    for lib in $(ldd "$EXE" | grep -o '/[^ ]*'); do
      mkdir -p "$root$(dirname "$lib")"
      cp -L "$lib" "$root$lib"
    done
  fi
  local -a enter=(chroot "$root")
  [ "$(id -u)" = 0 ] || enter=(unshare -r chroot "$root")
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin ProgramData=/cad "${enter[@]}" /Arkivo "$@" </dev/null >"$BASE/out" 2>&1
  rc=$?
}

# split_fields TEXT: the "|"-separated fields of TEXT in the array args, empty
# ones included.
split_fields() {
  local rest="$1|"
  args=()
  while [ -n "$rest" ]; do
    args+=("${rest%%|*}")
    rest=${rest#*|}
  done
}

# Arguments that are empty or blank where folders are expected: every step
# built from them fails without running, the job ends with its failure code,
# and nothing is created anywhere, least of all at the root of the drive.
case_empty_arguments() {
  local -a table=(
    '4|/backup|||'
    '4|/backup| | |	'
    '5|/restore|||'
    '5|/restore| | | '
    '5|/restore||||/common'
    '6|/cdnero||'
  )
  local row want
  if [ "$MODE" = native ]; then
    # A saved backup in the throw-away root, so the restores have items to copy.
    local root=$BASE/root
    in_throwaway_root "$root"
    if [ "$rc" != 2 ]; then
      echo "SKIP: no throw-away root (chroot) allowed"
      exit 77
    fi
    install_sample "$root/pc"
    in_throwaway_root "$root" /backup /pc/suite /pc/modules /pc/data
    expect_eq "exit code of the backup in the throw-away root" 0 "$rc"
    expect_tree "$root/cad/Arkivo" < <(echo "$SAMPLE_BACKUP_TREE")
    local before
    before=$(tree "$root")
    for row in "${table[@]}"; do
      want=${row%%|*}
      split_fields "${row#*|}"
      in_throwaway_root "$root" "${args[@]}"
      expect_eq "exit code of [${row#*|}]" "$want" "$rc"
      expect_no_output
    done
    expect_eq "the throw-away root after the runs" "$before" "$(tree "$root")"
    BACKUP=$root/cad/Arkivo expect_log_line '^step RestoreAutodia$' "the restore's steps"
    BACKUP=$root/cad/Arkivo expect_log_line '^  "autodia": refused: empty path$' "an empty destination"
    BACKUP=$root/cad/Arkivo expect_log_line '^  "": refused: empty path$' "an empty source"
  else
    backup_sample_into_prefix
    # Started from drive C: and from the drive of the work folder (Z:, the
    # Linux root): the root of neither may change.
    local c_work=$WINEPREFIX/drive_c/arkivo-e2e-cwd
    mkdir -p "$c_work"
    local c_before z_before backup_before
    c_before=$(ls -A "$WINEPREFIX/drive_c")
    z_before=$(ls -A /)
    backup_before=$(tree "$BACKUP")
    for cwd in "$c_work" "$WORK"; do
      for row in "${table[@]}"; do
        want=${row%%|*}
        split_fields "${row#*|}"
        (cd "$cwd" && arkivo "${args[@]}" && exit "$rc")
        rc=$?
        expect_eq "exit code of [${row#*|}] from $cwd" "$want" "$rc"
      done
    done
    expect_eq "the root of drive C:" "$c_before" "$(ls -A "$WINEPREFIX/drive_c")"
    expect_eq "the root of drive Z:" "$z_before" "$(ls -A /)"
    expect_tree "$c_work" </dev/null
    expect_eq "the work folder beside the installation" "" "$(tree "$WORK" | grep -v '^pc/')"
    expect_eq "the backup folder" "$backup_before" "$(tree "$BACKUP")"
    rmdir "$c_work"
  fi
}

# backup_sample_into_prefix: a saved backup of the sample installation.
backup_sample_into_prefix() {
  install_sample "$WORK/pc"
  backup_sample "$WORK/pc"
  expect_rc "/backup of the sample" 0
}

# checksums DIR: the checksum of every file below DIR, by relative name (the
# log, which every run writes, left out).
checksums() { (cd "$1" && find . -type f ! -name 'Arkivo.log*' -exec md5sum {} + | LC_ALL=C sort -k2); }

# A restore whose data argument is the backup's own Data folder, directly or
# through a link: the files it would copy onto themselves fail untouched.
case_restore_onto_own_data() {
  backup_sample_into_prefix
  local saved
  saved=$(checksums "$BACKUP")
  ln -s "$BACKUP/Data" "$WORK/data-link"
  for data in "$BACKUP/Data" "$WORK/data-link"; do
    install_fresh "$WORK/new"
    arkivo /restore "$(p "$WORK/new/config")" "$(p "$data")" "$(p "$WORK/second")"
    expect_rc "/restore onto the backup's own Data through $data" 5
    # Copies into new sub-folders may appear; no saved file changed.
    expect_eq "saved files after the restore through $data" "$saved" \
      "$(checksums "$BACKUP" | grep -F -f <(echo "$saved" | sed 's/^[0-9a-f]*  //'))"
    rm -rf "$WORK/new"
  done
}

# Links at the destination are replaced, never written through.
case_restore_link_outside() {
  backup_sample_into_prefix
  install_fresh "$WORK/new"
  printf 'outside\n' >"$WORK/outside.txt"
  mkdir -p "$WORK/new/data/gas" "$WORK/new/data/clientmanager" "$WORK/victim"
  ln -s "$WORK/outside.txt" "$WORK/new/data/gas/g1.dat"
  ln -s "$WORK/victim" "$WORK/new/data/clientmanager/sub"
  restore_into "$WORK/new"
  expect_rc "/restore over links" 0
  expect_eq "the file outside" "outside" "$(cat "$WORK/outside.txt")"
  expect_tree "$WORK/victim" </dev/null
  [ -L "$WORK/new/data/gas/g1.dat" ] && fail "g1.dat is still a link" || ok
  expect_same "$WORK/pc/data/gas/g1.dat" "$WORK/new/data/gas/g1.dat"
  [ -L "$WORK/new/data/clientmanager/sub" ] && fail "clientmanager/sub is still a link" || ok
  expect_same "$WORK/pc/data/clientmanager/sub/x.txt" "$WORK/new/data/clientmanager/sub/x.txt"
}

# A FIFO and a link to /dev/zero in the data folder: the backup ends at once,
# the FIFO skipped and the link saved as a link.
case_backup_special_files() {
  install_sample "$WORK/pc"
  mkfifo "$WORK/pc/data/pipe"
  ln -s /dev/zero "$WORK/pc/data/zero"
  ln -s ../gas "$WORK/pc/data/diesel/gas-link"
  if [ "$MODE" = wine ]; then arkivo_timed=(timeout 60 wine "$EXE"); else arkivo_timed=(timeout 60 "$EXE"); fi
  "${arkivo_timed[@]}" /backup "$(p "$WORK/pc/suite")" "$(p "$WORK/pc/modules")" "$(p "$WORK/pc/data")" \
    </dev/null >"$BASE/out" 2>&1
  rc=$?
  expect_rc "/backup with a FIFO and a link to /dev/zero" 0
  [ -e "$BACKUP/Data/pipe" ] && fail "the FIFO was copied" || ok
  expect_eq "the saved link" "/dev/zero" "$(readlink "$BACKUP/Data/zero")"
  expect_eq "the saved folder link" "../gas" "$(readlink "$BACKUP/Data/diesel/gas-link")"
  expect_same "$WORK/pc/data/gas/g1.dat" "$BACKUP/Data/gas/g1.dat"
}

# The disk fills during a second backup: the file that no longer fits fails
# (exit code 4) and its copy from the first backup stays as it was.
case_backup_full_disk() {
  if [ -z "${ARKIVO_E2E_OWN_MOUNTS:-}" ]; then
    # A small file system for the common data folder, seen by this case only.
    local -a enter=(unshare -m)
    [ "$(id -u)" = 0 ] || enter=(unshare -rm)
    if ! "${enter[@]}" true 2>/dev/null; then echo "SKIP: no mount namespace"; exit 77; fi
    ARKIVO_E2E_OWN_MOUNTS=1 "${enter[@]}" bash "$0" "$MODE" "$EXE" "$CASE"
    exit $?
  fi
  mount -t tmpfs -o size=1m tmpfs "$CAD" 2>/dev/null || { echo "SKIP: no tmpfs mount allowed"; exit 77; }
  install_sample "$WORK/pc"
  backup_sample "$WORK/pc"
  expect_rc "first /backup" 0
  cp "$BACKUP/Data/autodia/session1.dat" "$BASE/first-session1.dat"
  head -c 2000000 /dev/urandom >"$WORK/pc/data/autodia/session1.dat"
  backup_sample "$WORK/pc"
  expect_rc "second /backup on a full disk" 4
  expect_same "$BASE/first-session1.dat" "$BACKUP/Data/autodia/session1.dat"
  expect_same "$WORK/pc/data/gas/g1.dat" "$BACKUP/Data/gas/g1.dat"
  expect_eq "temporary files left" "" "$(find "$BACKUP" -name '.arkivo-copy.*')"
  umount "$CAD"
}

case_log_rotation() {
  install_sample "$WORK/pc"
  mkdir -p "$BACKUP"
  # One byte over 1 MiB: renamed before the run writes, over an older one.
  head -c 1048577 /dev/zero | tr '\0' x >"$WORK/large.log"
  cp "$WORK/large.log" "$BACKUP/Arkivo.log"
  printf 'older\r\n' >"$BACKUP/Arkivo.log.old"
  backup_sample "$WORK/pc"
  expect_rc "/backup over a large log" 0
  expect_same "$WORK/large.log" "$BACKUP/Arkivo.log.old"
  expect_eq "runs in the new log" 1 "$(messages | grep -c '^Arkivo .* started on ')"
  expect_last_run 0 "$(printf '%s\n' 'CopyToBackup CommonConfigFile' BackupFumiFiles 'CopyToBackup EobdIniFile' \
    BackupGasFiles 'CopyToBackup OscilloIniFile' 'CopyToBackup UtilityIniFile' 'CopyToBackup WizardConfigFile' \
    'CopyToBackup DataFolder')"
  # Rotated once: the next run appends to the small log.
  arkivo /x
  expect_rc "unknown switch" 3
  expect_same "$WORK/large.log" "$BACKUP/Arkivo.log.old"
  expect_eq "runs in the log" 2 "$(messages | grep -c '^Arkivo .* started on ')"
  expect_log_line '^unknown switch "/x": exit code 3$' "the unknown switch"
  expect_last_run 3 ""
  expect_tree "$BACKUP" <<<"$SAMPLE_BACKUP_TREE"$'\nArkivo.log.old'
}

# log_blocked_runs: a backup, a restore and a failing restore with the log
# blocked as the caller set up; the same files and exit codes as with a log.
log_blocked_runs() {
  install_sample "$WORK/pc"
  backup_sample "$WORK/pc"
  expect_rc "/backup with $1" 0
  expect_same "$WORK/pc/data/oscillo/deep/o2.dat" "$BACKUP/Data/oscillo/deep/o2.dat"
  install_fresh "$WORK/new"
  restore_into "$WORK/new"
  expect_rc "/restore with $1" 0
  expect_merged "$WORK/new/config/CommonConfig.xml"
  expect_same "$WORK/pc/modules/eobd/eobd.ini" "$WORK/new/config/eobd/eobd.ini"
  install_fresh "$WORK/blocked"
  printf 'in the way\r\n' >"$WORK/blocked/config/eobd"
  restore_into "$WORK/blocked"
  expect_rc "failing /restore with $1" 5
  expect_same "$WORK/pc/data/clientmanager/clients.db" "$WORK/blocked/data/clientmanager/clients.db"
  arkivo /restore
  expect_rc "/restore without folders, with $1" 2
  expect_no_output
  rm -rf "$WORK/pc" "$WORK/new" "$WORK/blocked"
}

case_log_unwritable() {
  # A folder where the log file should be.
  mkdir -p "$BACKUP/Arkivo.log"
  log_blocked_runs "a folder named Arkivo.log"
  expect_tree "$BACKUP/Arkivo.log" </dev/null
  expect_tree "$BACKUP" < <(printf 'Arkivo.log/\n'; grep -v '^Arkivo.log$' <<<"$SAMPLE_BACKUP_TREE")

  # A log file that nobody may change, root included.
  rm -rf "$BACKUP"
  mkdir -p "$BACKUP"
  printf 'kept\r\n' >"$BACKUP/Arkivo.log"
  if chattr +i "$BACKUP/Arkivo.log" 2>/dev/null && ! (printf x >>"$BACKUP/Arkivo.log") 2>/dev/null; then
    log_blocked_runs "an immutable Arkivo.log"
    expect_eq "the immutable log" "kept" "$(tr -d '\r' <"$BACKUP/Arkivo.log")"
    release_log
  else
    release_log
    echo "NOTE: chattr +i does not bind here; the read-only log part was not run"
  fi
}

# --- The merge with odd characters and bytes, and on disks that refuse the save

# save_config FILE: stands for the saved CommonConfig.xml of a backup; the
# copies of the restore find nothing else to copy.
save_config() {
  mkdir -p "$BACKUP"
  cp "$1" "$BACKUP/CommonConfig.xml"
}

# A saved file whose merged values hold references above U+FFFF, to a
# surrogate, and a Latin-1 byte; an installed file with a Latin-1 byte, an
# encoded surrogate (ED A0 80) and a 0 byte where the merge does not look.
write_odd_files() {
  printf '<?xml version="1.0"?>\r\n<config>\r\n  <brand name="&#x1F600;"/>\r\n  <titolo-language>A&#x10000;B</titolo-language>\r\n  <customerInfo>\r\n    <ragioneSociale>x&#xD800;y</ragioneSociale>\r\n    <citta>Forl\xec</citta>\r\n  </customerInfo>\r\n</config>\r\n' >"$WORK/saved.xml"
  printf '<?xml version="1.0"?>\r\n<!-- caf\xe9 \x00 -->\r\n<config>\r\n  <brand name="Default"/>\r\n  <note>\xed\xa0\x80 \xe9t\xe9</note>\r\n  <titolo-language>Language</titolo-language>\r\n  <customerInfo>\r\n    <ragioneSociale></ragioneSociale>\r\n    <citta/>\r\n  </customerInfo>\r\n  <tail a="\x80\xff"/>\r\n</config>\r\n' >"$1"
  printf '<?xml version="1.0"?>\r\n<!-- caf\xe9 \x00 -->\r\n<config>\r\n  <brand name="\xf0\x9f\x98\x80"/>\r\n  <note>\xed\xa0\x80 \xe9t\xe9</note>\r\n  <titolo-language>A\xf0\x90\x80\x80B</titolo-language>\r\n  <customerInfo>\r\n    <ragioneSociale>x&amp;#xD800;y</ragioneSociale>\r\n    <citta>Forl\xec</citta>\r\n  </customerInfo>\r\n  <tail a="\x80\xff"/>\r\n</config>\r\n' >"$WORK/expected.xml"
}

case_restore_odd_characters() {
  install_fresh "$WORK/new"
  write_odd_files "$WORK/new/config/CommonConfig.xml"
  save_config "$WORK/saved.xml"
  restore_into "$WORK/new"
  expect_rc "/restore with odd characters and bytes" 0
  expect_no_output
  # Merged values are the characters named; every other byte as installed.
  expect_same "$WORK/expected.xml" "$WORK/new/config/CommonConfig.xml"
  expect_same "$WORK/saved.xml" "$BACKUP/CommonConfig.xml"
}

# expect_untouched_after_failed_save WHAT FILE ORIGINAL: exit 5, FILE holds
# the bytes of ORIGINAL, and no temporary file stands beside it.
expect_untouched_after_failed_save() {
  expect_rc "$1" 5
  expect_no_output
  expect_same "$3" "$2"
  local left
  left=$(cd "$(dirname "$2")" && ls -A | grep -v -x -F "$(basename "$2")")
  expect_eq "files beside $(basename "$2") after $1" "" "$left"
}

# make_read_only DIR_OR_FILE: effective also for root (an immutable mark);
# returns 1 when that is impossible here.
make_read_only() {
  if [ "$(id -u)" -ne 0 ]; then
    chmod a-w "$1"
    ON_EXIT="chmod u+w '$1'; $ON_EXIT"
    return 0
  fi
  chattr +i "$1" 2>/dev/null || return 1
  ON_EXIT="chattr -i '$1' 2>/dev/null; $ON_EXIT"
}

case_restore_read_only_folder() {
  install_fresh "$WORK/new"
  cp "$FIXTURES/fresh-install/config/CommonConfig.xml" "$WORK/installed.xml"
  save_config "$FIXTURES/sample-install/suite/Common/CommonConfig.xml"
  if ! make_read_only "$WORK/new/config"; then
    echo "SKIP: no way to make a folder read-only for root here (chattr +i refused)"
    return
  fi
  restore_into "$WORK/new"
  expect_untouched_after_failed_save "/restore into a read-only folder" \
    "$WORK/new/config/CommonConfig.xml" "$WORK/installed.xml"
}

case_restore_read_only_file() {
  install_fresh "$WORK/new"
  local target="$WORK/new/config/CommonConfig.xml"
  cp "$target" "$WORK/installed.xml"
  save_config "$FIXTURES/sample-install/suite/Common/CommonConfig.xml"
  if [ "$MODE" = wine ]; then
    chmod a-w "$target"  # Wine shows it as a file with the read-only attribute
  elif [ "$(id -u)" -ne 0 ] || ! chattr +i "$target" 2>/dev/null; then
    # Natively a file's mode does not stop its replacement by a rename; only
    # an immutable file does, and only root can mark one.
    echo "SKIP: an immutable file needs root and chattr"
    return
  else
    ON_EXIT="chattr -i '$target' 2>/dev/null; $ON_EXIT"
  fi
  restore_into "$WORK/new"
  expect_untouched_after_failed_save "/restore onto a read-only file" "$target" "$WORK/installed.xml"
}

case_restore_full_disk() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: a small tmpfs needs root"
    return
  fi
  mkdir -p "$WORK/disk"
  mount -t tmpfs -o size=256k tmpfs "$WORK/disk" || { fail "tmpfs not mounted"; return; }
  ON_EXIT="umount '$WORK/disk'; $ON_EXIT"
  install_fresh "$WORK/disk/new"
  cp "$WORK/disk/new/config/CommonConfig.xml" "$WORK/installed.xml"
  save_config "$FIXTURES/sample-install/suite/Common/CommonConfig.xml"
  dd if=/dev/zero of="$WORK/disk/filler" bs=4k >/dev/null 2>&1
  restore_into "$WORK/disk/new"
  expect_untouched_after_failed_save "/restore onto a full file system" \
    "$WORK/disk/new/config/CommonConfig.xml" "$WORK/installed.xml"
}

case_restore_value_too_long() {
  # A saved name that fits its own start tag, but not the installed one,
  # which holds a longer attribute besides: that value cannot be set.
  install_fresh "$WORK/new"
  local pad
  pad=$(head -c 100 /dev/zero | tr '\0' p)
  { printf '<config><brand name="'; head -c 4194253 /dev/zero | tr '\0' S
    printf '"/><platform name="PRO"/><customerInfo><citta>Bologna</citta></customerInfo></config>'
  } >"$WORK/saved.xml"
  printf '<config>\r\n  <brand pad="%s" name="Default"/>\r\n  <platform name="BASE"/>\r\n  <customerInfo><citta/></customerInfo>\r\n</config>\r\n' "$pad" \
    >"$WORK/new/config/CommonConfig.xml"
  printf '<config>\r\n  <brand pad="%s" name="Default"/>\r\n  <platform name="PRO"/>\r\n  <customerInfo><citta>Bologna</citta></customerInfo>\r\n</config>\r\n' "$pad" \
    >"$WORK/expected.xml"
  save_config "$WORK/saved.xml"
  restore_into "$WORK/new"
  expect_rc "/restore with a value too long to set" 5
  expect_no_output
  # The other values were merged and saved.
  expect_same "$WORK/expected.xml" "$WORK/new/config/CommonConfig.xml"
}

case_restore_non_utf8_data_folder() {
  # Natively arguments are bytes: a name that is not UTF-8 is the folder used.
  install_sample "$WORK/pc"
  backup_sample "$WORK/pc"
  install_fresh "$WORK/new"
  local data
  data=$(printf '%s/new/caf\xe9-x' "$WORK")
  arkivo /restore "$WORK/new/config" "$data" "$WORK/new/second"
  expect_rc "/restore into a data folder named with a Latin-1 byte" 0
  expect_same "$WORK/pc/data/oscillo/deep/o2.dat" "$data/oscillo/deep/o2.dat"
  expect_same "$WORK/pc/data/clientmanager/sub/x.txt" "$data/clientmanager/sub/x.txt"
  expect_eq "folders of the installation" "$(printf 'caf\xe9-x\nconfig\ndata')" \
    "$(cd "$WORK/new" && ls -A | LC_ALL=C sort)"
}

"case_$CASE"
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
