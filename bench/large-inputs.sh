# SPDX-License-Identifier: GPL-3.0-or-later
# The generated inputs of bench/large-input and bench/reading-speed, sourced
# by both: make_large_inputs DIR BYTES writes input.adi, input.txt, input.adx,
# input.edi and huge-record.adi of about BYTES bytes each into DIR.
# make_distinct_inputs DIR BYTES writes distinct.adi and distinct.txt, shaped
# as input.adi and input.txt but with locators drawn at random (a fixed
# seed), so that six characters and more almost never repeat: logs whose
# contacts a results memo cannot help with.

make_large_inputs() {
  local dir="$1" bytes="$2"
  adif_records "$bytes" 0 "bench/large-input" > "$dir/input.adi"
  locator_lines "$bytes" 0 > "$dir/input.txt"

  awk -v bytes="$bytes" 'BEGIN {
    fields = "ABCDEFGHIJKLMNOPQR"; subsquares = "ABCDEFGHIJKLMNOPQRSTUVWX"
    print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX>\n  <HEADER><ADIF_VER>3.1.4</ADIF_VER></HEADER>\n  <RECORDS>"
    for (i = 0; written < bytes; i++) {
      grid = substr(fields, i % 18 + 1, 1) substr(fields, int(i / 18) % 18 + 1, 1) int(i / 324) % 10 int(i / 3240) % 10 \
             substr(subsquares, (i * 7) % 24 + 1, 1) substr(subsquares, (i * 11) % 24 + 1, 1)
      line = sprintf("    <RECORD><CALL>DL%04d</CALL><QSO_DATE>20240512</QSO_DATE><GRIDSQUARE>%s</GRIDSQUARE><MY_GRIDSQUARE>JO31IX</MY_GRIDSQUARE></RECORD>", i % 10000, grid)
      print line
      written += length(line) + 1
    }
    print "  </RECORDS>\n</ADX>"
  }' > "$dir/input.adx"

  awk -v bytes="$bytes" 'BEGIN {
    fields = "ABCDEFGHIJKLMNOPQR"; subsquares = "ABCDEFGHIJKLMNOPQRSTUVWX"
    for (i = 0; written < bytes; i++) {
      if (i % 5000 == 0) {
        printf "[REG1TEST;1]\r\nTName=Bench\r\nPWWLo=%s\r\n[QSORecords;5000]\r\n", (int(i / 5000) % 2) ? "JO32" : "IO91WM"
      }
      grid = substr(fields, i % 18 + 1, 1) substr(fields, int(i / 18) % 18 + 1, 1) int(i / 324) % 10 int(i / 3240) % 10 \
             substr(subsquares, (i * 7) % 24 + 1, 1) substr(subsquares, (i * 11) % 24 + 1, 1)
      line = sprintf("240504;%04d;DL%04d;1;59;%03d;59;%03d;;%s;1;;N;N;", i % 2400, i % 10000, i % 1000, i % 1000, grid)
      printf "%s\r\n", line
      written += length(line) + 2
    }
  }' > "$dir/input.edi"

  # One record whose comment is larger than any buffer, with the DISTANCE field
  # before it: the copy must hold the whole record until its end.
  {
    printf '<EOH>\n<DISTANCE:1>0 <COMMENT:%d>' "$bytes"
    head -c "$bytes" /dev/zero | tr '\0' 'x'
    printf ' <GRIDSQUARE:6>IO91WM <EOR>\n'
  } > "$dir/huge-record.adi"
}

make_distinct_inputs() {
  local dir="$1" bytes="$2"
  adif_records "$bytes" 1 "bench/reading-speed" > "$dir/distinct.adi"
  locator_lines "$bytes" 1 > "$dir/distinct.txt"
}

# The awk function pick(count, value): a character's index, `value` counted
# through the grid, or one drawn at random (seed 7) when `drawn` is 1.
picking='function pick(count, value) { return drawn ? int(rand() * count) : value }'

# adif_records BYTES DRAWN TITLE: records spread over the whole grid, of 4, 6,
# 8 and 10 characters, with an own locator that changes now and then; awk
# stops once the size is reached.
adif_records() {
  awk -v bytes="$1" -v drawn="$2" -v title="$3" "$picking"'
  BEGIN {
    srand(7); fields = "ABCDEFGHIJKLMNOPQR"; subsquares = "ABCDEFGHIJKLMNOPQRSTUVWX"
    print "Generated for " title "\n<ADIF_VER:5>3.1.4\n<EOH>"
    for (i = 0; written < bytes; i++) {
      grid = substr(fields, pick(18, i % 18) + 1, 1) substr(fields, pick(18, int(i / 18) % 18) + 1, 1) \
             pick(10, int(i / 324) % 10) pick(10, int(i / 3240) % 10)
      if (i % 4 > 0) grid = grid substr(subsquares, pick(24, (i * 7) % 24) + 1, 1) substr(subsquares, pick(24, (i * 11) % 24) + 1, 1)
      if (i % 4 > 1) grid = grid pick(10, i % 10) pick(10, i % 7)
      ext = (i % 4 == 3) ? sprintf("<GRIDSQUARE_EXT:2>%s%s ", substr(subsquares, pick(24, i % 24) + 1, 1), substr(subsquares, pick(24, (i * 5) % 24) + 1, 1)) : ""
      own = (int(i / 1000) % 2) ? "IO91WM" : "JO31IX"
      line = sprintf("<CALL:6>DL%04d <QSO_DATE:8>20240512 <TIME_ON:6>%06d <GRIDSQUARE:%d>%s %s<MY_GRIDSQUARE:6>%s <MODE:3>FT8 <EOR>",
                     i % 10000, i % 235959, length(grid), grid, ext, own)
      print line
      written += length(line) + 1
    }
  }'
}

# locator_lines BYTES DRAWN: six-character locators, one a line.
locator_lines() {
  awk -v bytes="$1" -v drawn="$2" "$picking"'
  BEGIN {
    srand(7); fields = "ABCDEFGHIJKLMNOPQR"; subsquares = "ABCDEFGHIJKLMNOPQRSTUVWX"
    for (i = 0; written < bytes; i++) {
      line = substr(fields, pick(18, i % 18) + 1, 1) substr(fields, pick(18, int(i / 18) % 18) + 1, 1) \
             pick(10, int(i / 324) % 10) pick(10, int(i / 3240) % 10) \
             substr(subsquares, pick(24, (i * 7) % 24) + 1, 1) substr(subsquares, pick(24, (i * 11) % 24) + 1, 1)
      print line
      written += length(line) + 1
    }
  }'
}
