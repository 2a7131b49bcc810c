// Interactive test console: runs one engine operation per cycle on a fixed pair of squares (group A
// of side 200 with group B of side 100 inside it) and lists the result points on standard error.
//
// Input: a menu character, and a number for choices 6 and 8. End of input at any prompt ends the
// program with status 0; a number that cannot be read, or is not finite, is asked for again.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>

#include <vosta/engine.h>

namespace
{

// Reads one character, white space skipped. False at end of input.
bool ReadCharacter(char& c)
{
    std::fflush(stdout);
    return static_cast<bool>(std::cin >> c);
}

// Writes prompt and reads a finite number, asking again after anything else. False at end of input.
bool ReadNumber(const char* prompt, double& value)
{
    for (;;)
    {
        std::fputs(prompt, stdout);
        std::fflush(stdout);
        if (std::cin >> value)
        {
            if (std::isfinite(value))
            {
                return true;
            }
            continue;
        }
        if (std::cin.eof())
        {
            return false;
        }
        std::cin.clear();
        std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        if (std::cin.eof())
        {
            return false;
        }
    }
}

void ConfigureTestSettings(Bool_Engine* engine)
{
    double gridSpacing = 0.01;
    double marge = 0.1;
    Coord grid = 100;
    double correctionFactor = 500.0;
    double correctionAber = 1.0;
    double smoothAber = 10.0;
    double maxLineMerge = 1000.0;
    double roundFactor = 1.5;

    if (marge <= gridSpacing)
    {
        std::fputs("MARGE smaller than GRID\n", stdout);
        marge = gridSpacing * 10.0;
    }
    double dgrid = 1.0 / gridSpacing;

    engine->ConfigureMarge(marge);
    engine->ConfigureGrid(grid);
    engine->ConfigureDGrid(dgrid);
    engine->ConfigureCorrectionFactor(correctionFactor);
    engine->ConfigureCorrectionAber(correctionAber);
    engine->ConfigureSmoothAber(smoothAber);
    engine->ConfigureMaxLineMerge(maxLineMerge);
    engine->ConfigureRoundFactor(roundFactor);
}

void AddTestPolygons(Bool_Engine* engine)
{
    if (engine->BeginInputPolygon(GROUP_A))
    {
        engine->AddInputPoint(100, 100);
        engine->AddInputPoint(-100, 100);
        engine->AddInputPoint(-100, -100);
        engine->AddInputPoint(100, -100);
    }
    engine->EndInputPolygon();

    if (engine->BeginInputPolygon(GROUP_B))
    {
        engine->AddInputPoint(50, 50);
        engine->AddInputPoint(-50, 50);
        engine->AddInputPoint(-50, -50);
        engine->AddInputPoint(50, -50);
        engine->EndInputPolygon();
    }
    // No polygon is open here: this call does nothing.
    engine->EndInputPolygon();
}

void PrintResultPolygons(Bool_Engine* engine)
{
    while (engine->BeginResultPolygon())
    {
        while (engine->NextResultPoint())
        {
            std::fprintf(stderr, "x = %f\t", engine->ResultPointX());
            std::fprintf(stderr, "y = %f\n", engine->ResultPointY());
        }
        engine->EndResultPolygon();
    }
}

void WriteMenu()
{
    static const char* const lines[] = {"***********************************",
                                        "1: OR operation",
                                        "2: AND operation",
                                        "3: EXOR operation",
                                        "4: A subtract B",
                                        "5: B subtract A",
                                        "6: Correct each polygon with a factor",
                                        "7: Smoothen each polygon",
                                        "8: Make a ring around each polygon",
                                        "0: Quit",
                                        "***********************************"};
    for (const char* line : lines)
    {
        std::fputs(line, stdout);
        std::fputc('\n', stdout);
    }
}

// Runs the operation the menu character selects; false when a number was needed and the input
// ended.
bool RunChoice(Bool_Engine* engine, char choice)
{
    const unsigned selection = static_cast<unsigned>(choice - '1');
    if (selection > 7U)
    {
        return true;
    }
    double value = 0.0;
    switch (selection)
    {
        case 0:
            engine->ExecuteOperation(OPER_OR);
            break;
        case 1:
            engine->ExecuteOperation(OPER_AND);
            break;
        case 2:
            engine->ExecuteOperation(OPER_EXOR);
            break;
        case 3:
            engine->ExecuteOperation(OPER_A_SUB_B);
            break;
        case 4:
            engine->ExecuteOperation(OPER_B_SUB_A);
            break;
        case 5:
            if (!ReadNumber("give correction factor (eg. 100.0 or -100.0)<return>:", value))
            {
                return false;
            }
            engine->ConfigureCorrectionFactor(value);
            engine->ExecuteOperation(OPER_CORRECTION);
            break;
        case 6:
            engine->ExecuteOperation(OPER_SMOOTHEN);
            break;
        case 7:
            if (!ReadNumber("give width of ring <return>:", value))
            {
                return false;
            }
            engine->ConfigureCorrectionFactor(std::fabs(value / 2.0));
            engine->ExecuteOperation(OPER_MAKERING);
            break;
    }
    return true;
}

// One cycle with a fresh engine; false when the program is to end (a 0 typed, or end of input).
bool RunCycle(char& choice)
{
    Bool_Engine* engine = new Bool_Engine();
    ConfigureTestSettings(engine);
    AddTestPolygons(engine);
    WriteMenu();

    std::fputs("type a number and <return>", stdout);
    bool inputLeft = ReadCharacter(choice) && RunChoice(engine, choice);
    if (inputLeft && choice != '0')
    {
        std::fputs("\nresulting polygons\n", stdout);
        PrintResultPolygons(engine);
        std::fputs("\n\n", stdout);
        std::fputs("type a character and <return>", stdout);
        inputLeft = ReadCharacter(choice);
    }
    delete engine;
    return inputLeft && choice != '0';
}

}  // namespace

int main()
{
    std::fputs("------------------------------------------------------\n", stdout);
    std::fputs("|            Unit test of the Vosta Engine           |\n", stdout);
    std::fputs("------------------------------------------------------\n", stdout);

    char choice = '1';
    while (RunCycle(choice))
    {
    }
    std::fflush(stdout);
    return 0;
}
