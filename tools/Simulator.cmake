# The device's side of the protocol, shared by the simulator and the tests' scripted port.
add_library(zarvik_sim_device STATIC
    ${CMAKE_CURRENT_LIST_DIR}/sim_device.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sim_device.h
)
target_include_directories(zarvik_sim_device PUBLIC ${CMAKE_CURRENT_LIST_DIR})

# zarvik-sim: a device on a pseudo-terminal for the serial tests and the benchmark.
add_executable(zarvik-sim ${CMAKE_CURRENT_LIST_DIR}/sim_main.cpp)
target_link_libraries(zarvik-sim PRIVATE zarvik_sim_device)

# Starts zarvik-sim from tests and benchmarks and reads its terminal path and dump.
if(ZARVIK_BUILD_TESTS OR ZARVIK_BUILD_BENCH)
    add_library(zarvik_simulator_process STATIC
        ${CMAKE_CURRENT_LIST_DIR}/SimulatorProcess.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SimulatorProcess.h
    )
    target_include_directories(zarvik_simulator_process PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(zarvik_simulator_process PUBLIC zarvik_model Qt6::Core)
    target_compile_definitions(zarvik_simulator_process PRIVATE
        ZARVIK_SIM_PATH="$<TARGET_FILE:zarvik-sim>")
    add_dependencies(zarvik_simulator_process zarvik-sim)
endif()
