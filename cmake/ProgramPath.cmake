# zarvik_needs_program(TARGET PROGRAM MACRO): TARGET, a test, a benchmark or a helper library,
# starts the program PROGRAM of this build. It is built after it and knows its path as the
# string MACRO.
function(zarvik_needs_program target program macro)
    target_compile_definitions(${target} PRIVATE ${macro}="$<TARGET_FILE:${program}>")
    add_dependencies(${target} ${program})
endfunction()
