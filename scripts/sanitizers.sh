# The sanitizers' options of every sanitized run: leaks reported, the first finding ends the run.
# Sourced by test.sh and fuzz/check.sh from the top of the repository.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
