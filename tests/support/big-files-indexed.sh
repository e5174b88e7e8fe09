#!/bin/sh
# A source file past 1000 lines opens with an index of its sections: a
# "// Index" line among its first 40, so a reader can jump to a section.
#   big-files-indexed.sh SRC_DIR
status=0
for file in $(find "$1" -name '*.cpp' -o -name '*.h' | sort); do
  lines=$(wc -l < "$file")
  [ "$lines" -gt 1000 ] || continue
  if ! head -n 40 "$file" | grep -q '^// *Index'; then
    echo "$file: $lines lines and no '// Index' in its first 40"
    status=1
  fi
done
exit $status
