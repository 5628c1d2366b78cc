# Sourced by setup.sh: whether this machine's kernel runs 32-bit x86 programs at all. Some
# virtual machines run only 64-bit ones; Wine's 32-bit side is of no use there.
machine_runs_32bit() {
  local probe rc
  probe=$(mktemp "${TMPDIR:-/tmp}/kelto-probe32.XXXXXX")
  # The smallest static i386 program: exit(0) through int 0x80.
  printf '\177ELF\001\001\001\000\000\000\000\000\000\000\000\000\002\000\003\000\001\000\000\000\124\200\004\010\064\000\000\000\000\000\000\000\000\000\000\000\064\000\040\000\001\000\000\000\000\000\000\000\001\000\000\000\000\000\000\000\000\200\004\010\000\200\004\010\135\000\000\000\135\000\000\000\005\000\000\000\000\020\000\000\270\001\000\000\000\061\333\315\200' >"$probe"
  chmod +x "$probe"
  "$probe" 2>/dev/null
  rc=$?
  rm -f "$probe"
  return $rc
}
