# Warnings are errors in the project's own code, so one never lands unread.
# BINGLE_WERROR=OFF for a compiler that warns of things this one does not.
option(BINGLE_WERROR "Treat warnings in the project's own code as errors" ON)

# Tables of cases leave their trailing fields to the defaults on purpose, so
# missing initialisers are not warned of.
function(bingle_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers
    $<$<BOOL:${BINGLE_WERROR}>:-Werror>)
endfunction()
