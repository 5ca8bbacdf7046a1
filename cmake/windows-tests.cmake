# GoogleTest for the 32-bit Windows test build (filled in with the Wine test run).
message(FATAL_ERROR "The 32-bit Windows test build is not set up yet")
