#!/usr/bin/env bash
# pdftexter against Debian's pdftotext (poppler-utils) side by side: on one set of documents,
# 20 generated PDFs of 160 pages in all (one column, two columns, tables), and on a long one
# alone, a 93-page book that LibreOffice writes at each run (bench/livre_long.py; rows
# "<mode>_livre"); each extracted by both programs in each round, the order of the two
# alternating between rounds.
# Usage: bench/pdftexter_vs_pdftotext.sh [--json FILE] [rounds]   (build folder: $ORV_BUILD_DIR
# or build/). With --json, the figures are also written as a benchmark program's results, the
# ratio of each program's fastest round against its goal (pdftexter at least as fast as
# pdftotext; the load of a shared machine only slows a round), for scripts/bench's table.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${ORV_BUILD_DIR:-$top/build}
exe="$build/bin/pdftexter"
json=
if [ "${1:-}" = --json ]; then
  json=$2
  shift 2
fi
rounds=${1:-7}
[ -x "$exe" ] || { echo "pdftexter is not built: $exe" >&2; exit 1; }
command -v pdftotext >/dev/null || { echo "pdftotext is missing (poppler-utils)" >&2; exit 1; }

work=$(mktemp -d /tmp/pdftexter-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
python3 "$top/tests/data/pdf/make_fixtures.py" --bench "$work/pdf"
python3 "$top/bench/livre_long.py" "$work/long"
short_docs=("$work"/pdf/*.pdf)

# mode of pdftexter | option of pdftotext (the same layout)
pairs=("smart|" "original|-raw" "smart2|-layout")

now() { echo "${EPOCHREALTIME/[.,]/}"; }  # microseconds

run_pdftexter() {
  for d in "${docs[@]}"; do "$exe" "$d" "$work/out.txt" "-O$1" >/dev/null; done
}
run_pdftotext() {
  for d in "${docs[@]}"; do pdftotext $1 -enc UTF-8 "$d" "$work/out2.txt"; done
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
best() { sort -n | head -1; }

printf '%-16s %-9s %12s %12s %8s %8s\n' mode pdftotext "pdftexter ms" "pdftotext ms" ratio best
sets=("short")
[ -f "$work/long/livre.pdf" ] && sets+=("livre")
for set in "${sets[@]}"; do
if [ "$set" = short ]; then docs=("${short_docs[@]}"); suffix=; else docs=("$work/long/livre.pdf"); suffix=_livre; fi
for pair in "${pairs[@]}"; do
  mode=${pair%%|*}
  opt=${pair#*|}
  run_pdftexter "$mode"; run_pdftotext "$opt"  # warm the caches
  : >"$work/a"; : >"$work/b"
  for ((r = 0; r < rounds; r++)); do
    if ((r % 2 == 0)); then
      t0=$(now); run_pdftexter "$mode"; t1=$(now); run_pdftotext "$opt"; t2=$(now)
      echo $((t1 - t0)) >>"$work/a"; echo $((t2 - t1)) >>"$work/b"
    else
      t0=$(now); run_pdftotext "$opt"; t1=$(now); run_pdftexter "$mode"; t2=$(now)
      echo $((t1 - t0)) >>"$work/b"; echo $((t2 - t1)) >>"$work/a"
    fi
  done
  a=$(median <"$work/a"); b=$(median <"$work/b")
  ba=$(best <"$work/a"); bb=$(best <"$work/b")
  awk -v m="$mode$suffix" -v o="${opt:-(default)}" -v a="$a" -v b="$b" -v ba="$ba" -v bb="$bb" \
    'BEGIN { printf "%-16s %-9s %12.1f %12.1f %8.2f %8.2f\n", m, o, a / 1000, b / 1000, b / a, bb / ba }'
  echo "$mode$suffix $a $b $ba $bb ${#docs[@]}" >>"$work/rows"
done
done
echo "ratio = pdftotext time / pdftexter time (above 1: pdftexter is faster), medians of $rounds rounds;"
echo "best = the same of each program's fastest round (the load of a shared machine only slows a round)"

if [ -n "$json" ]; then
  awk -v rounds="$rounds" '
    BEGIN { printf "{\"context\": {\"rounds\": %d}, \"benchmarks\": [", rounds }
    { n = $6
      printf "%s\n  {\"name\": \"pdftexter_vs_pdftotext/%s\", \"run_name\": \"pdftexter_vs_pdftotext/%s\", ", (NR > 1 ? "," : ""), $1, $1
      printf "\"run_type\": \"iteration\", \"iterations\": %d, \"time_unit\": \"ms\", ", rounds
      printf "\"real_time\": %.3f, \"pdftexter_ms_per_doc\": %.3f, \"pdftotext_ms_per_doc\": %.3f, ", $2 / 1000 / n, $2 / 1000 / n, $3 / 1000 / n
      printf "\"pdftotext_over_pdftexter\": %.4f, \"best_pdftotext_over_pdftexter\": %.4f, ", $3 / $2, $5 / $4
      printf "\"target_min_best_pdftotext_over_pdftexter\": 1.0}"
    }
    END { print "\n]}" }' "$work/rows" >"$json"
fi
