#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Follows the board: for each stop shown prints "now: <stop>  next: <stop>".
#   samples/next-stop.sh FARE_DATA_FILE [ROUTE SECTION]
set -eu
fares=$1
names=$(carnea-hy3 dump "$fares" | tail -n +2 | cut -d, -f1)
if [ $# -ge 3 ]; then
  carnea-ctl route "$2" "$3"
fi
carnea-ctl watch | while IFS= read -r line; do
  row=$(printf '%s\n' "$line" | sed -n 's/^{"row":\([0-9]*\),.*/\1/p')
  [ "${row:-0}" -gt 0 ] || { echo "(display cleared)"; continue; }
  now=$(printf '%s\n' "$names" | sed -n "${row}p")
  next=$(printf '%s\n' "$names" | sed -n "$((row + 1))p")
  echo "now: $now  next: ${next:-(end of the route)}"
done
