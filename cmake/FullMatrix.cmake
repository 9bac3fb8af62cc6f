# Without a tool that they need, the window, daemon, Wayland and Wine tests are left out, which
# suits a developer's build. The builds of make test set ORVANE_FULL_MATRIX instead: there a
# missing tool stops the configuration and names itself, so the matrix never shrinks in silence.
option(ORVANE_FULL_MATRIX "Fail to configure when a tool that a registered test needs is missing" OFF)

# found: the find result (or a true/false value); what: the tool, as the error names it.
function(orvane_matrix_needs found what)
  if(ORVANE_FULL_MATRIX AND NOT found)
    message(FATAL_ERROR "ORVANE_FULL_MATRIX: ${what} is missing, and the tests that need it would "
                        "not be registered (scripts/install-deps.sh installs it)")
  endif()
endfunction()
