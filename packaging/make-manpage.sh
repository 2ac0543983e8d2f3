#!/usr/bin/env bash
# Writes the quelvaro(1) man page from the command's own help texts: the
# main --help gives the summary, the global options and the list of
# commands; each command's --help gives its synopsis, options and notes.
# The description, files, environment and examples come from
# manpage-description.roff and manpage-files.roff. Run at build time.
# Usage: make-manpage.sh QUELVARO_BINARY OUT_FILE
set -euo pipefail
binary=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)

# In a sanitizer build the leak check at exit is off: it stops the process's
# threads through ptrace, which can fail on a busy machine, and printing the
# help leaks nothing worth a failed build.
export ASAN_OPTIONS=detect_leaks=0

# Defaults the help takes from the environment, shown as a user reads them.
run_help() { env -u XDG_DATA_HOME -u XDG_PICTURES_DIR -u XDG_CONFIG_HOME HOME='~' "$binary" "$@" --help; }

# A help text as roff: "Heading:" lines as italic headings, option lines
# ("  TERM   description", the description at column 31 or after two blanks,
# or on the next lines) as tagged paragraphs, other lines as text. The help
# options every command repeats are left out.
help_to_roff() {
  awk '
    function esc(s) {
      gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s)
      if (s ~ /^[.\047]/) s = "\\&" s
      return s
    }
    function term_out(t) { print ".TP"; print "\\fB" esc(t) "\\fR" }
    /^Usage: / { next }
    /^[A-Z][A-Za-z ]*:$/ { in_list = 1; if ($0 != "Options:" || !top) { print ".PP"; print "\\fI" esc($0) "\\fR" } next }
    /^$/ { in_list = 0; print ".PP"; next }
    !top && in_list && /^  (-h,--help|--help-all)( |$)/ { skip = 1; next }
    in_list && /^  [^ ]/ {
      skip = 0
      line = $0
      if (length(line) > 30 && substr(line, 30, 1) == " " && substr(line, 31, 1) != " ") {
        t = substr(line, 3, 27); d = substr(line, 31)
      } else if (match(line, /[^ ]  +[^ ]/)) {
        t = substr(line, 3, RSTART - 2); d = substr(line, RSTART + RLENGTH - 1)
      } else { t = substr(line, 3); d = "" }
      sub(/ +$/, "", t)
      term_out(t)
      if (d != "") print esc(d)
      next
    }
    in_list && /^   +[^ ]/ { if (!skip) { sub(/^ +/, ""); print esc($0) } next }
    { print esc($0) }
  ' top="${1:-0}"
}

main_help=$(run_help)
version=$("$binary" --version | head -n 1)
commands=$(printf '%s\n' "$main_help" | awk '/^Subcommands:$/ { on = 1; next } on && /^  [^ ]/ { print $1 } on && /^$/ { on = 0 }')
summary=$(printf '%s\n' "$main_help" | head -n 1 | sed 's/^[^:]*: *//')

{
  echo ".TH QUELVARO 1 \"\" \"$version\" \"User Commands\""
  echo ".SH NAME"
  printf 'quelvaro \\- %s\n' "$summary" | sed -e 's/\\\([^-]\)/\\e\1/g'
  echo ".SH SYNOPSIS"
  for command in $commands; do
    run_help "$command" | grep -m1 '^Usage: ' |
      sed -e 's/^Usage: *[^ ]*quelvaro \([^ ]*\)/\\fBquelvaro \1\\fR/' -e 's/-/\\-/g'
    echo ".br"
  done
  echo "\\fBquelvaro\\fR \\-\\-help | \\-\\-help\\-all | \\-\\-version"
  cat "$here/manpage-description.roff"
  echo ".SH OPTIONS"
  printf '%s\n' "$main_help" | awk '/^Options:$/ { on = 1 } on { print } on && /^$/ { exit }' | help_to_roff 1
  echo ".SH COMMANDS"
  for command in $commands; do
    echo ".SS \"quelvaro $command\""
    run_help "$command" | help_to_roff
  done
  cat "$here/manpage-files.roff"
} | awk 'NF || !blank { print } { blank = !NF }' | awk '!($0 == ".PP" && prev == ".PP") { print } { prev = $0 }' > "$out"
