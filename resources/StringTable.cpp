// The program's string table, in Windows-1252.
#include <resources/Resources.h>
#include <resources/resource.h>

#include <platform/resources.h>

#include <iterator>

namespace {

#define LETTERS "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
#define DIGITS "0123456789"

const ResourceString kStrings[] = {
    {IDP_OLE_INIT_FAILED, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    {IDP_SOCKETS_INIT_FAILED, "Windows sockets initialization failed."},

    {IDS_ERR_INVALID_OPERATOR, "Error: invalid operator"},
    {IDS_ERR_INVALID_NUMBER, "Error: invalid number"},
    {IDS_ERR_DIVIDE_BY_ZERO, "Error: divide by zero"},
    {IDS_ERR_SQRT_NEGATIVE, "Error: sqrt of negative"},
    {IDS_ERR_INVALID_EXPONENT, "Error: invalid exponent"},
    {IDS_ERR_LN_NOT_POSITIVE, "Error: ln of number <= 0"},
    {IDS_ERR_LOG_NOT_POSITIVE, "Error: log of number <= 0"},
    {IDS_ERR_ROOT_NEGATIVE, "Error: root of negative"},
    {IDS_ERR_INVALID_OPERAND, "Error: invalid operand"},
    {IDS_ERR_FACTORIAL_NEGATIVE, "Error: factorial of negaitve"},
    {IDS_ERR_ZERO_ROOT, "Error: zero root"},
    {IDS_ERR_NUMBER_TOO_LARGE, "Error: number too large"},

    {IDS_APP_TITLE, "Tolva2"},

    // Placement letters: "B" the symbol before the number (else after), "Y" a blank between.
    {58000, "United States Dollar\n$\nUSD\nBN"},
    {58001, "British Pound\n\xA3\nGBP\nBN"},
    {58002, "Japanese Yen\n\xA5\nJPY\nBN"},
    {58003, "German Mark\nDM\nDEM\nAY "},
    {58004, "Argentinean Peso\n$\nARS\nBN"},
    {58005, "Australian Dollar\nA$\nAUD\nBN"},
    {58006, "Austrian Schilling\nS\nATS\nBY"},
    {58007, "Belgian Franc\nBF\nBEF\nAY"},
    {58008, "Brazilian Real\nR$\nBRL\nBY"},
    {58009, "Canadian Dollar\nC$\nCAD\nBN"},
    {58010, "Chinese Yuan\n\xA5\nCNY\nBN"},
    {58011, "Czech Koruna\nKc\nCZK\nAY"},
    {58012, "Danish Krone\nkr\nDKK\nBY"},
    {58013, "ECU\nECU\nXEU\nBY"},
    {58014, "Euro\neuro\nEUR\nAY"},
    {58015, "Finnish Markka\nmk\nFIM\nAY"},
    {58016, "French Franc\nF\nFRF\nAY"},
    {58017, "Greek Drachma\nDr\nGRD\nAY"},
    {58018, "Hong Kong Dollar\nHK$\nHKD\nBN"},
    {58019, "Hungarian Forint\nFt\nHUF\nAY"},
    {58020, "Indian Rupee\nRs\nINR\nBY"},
    {58021, "Indonesian Rupiah\nRp\nIDR\nBN"},
    {58022, "Irish Punt\nIR\xA3\nIEP\nBN"},
    {58023, "Italian Lira\nL.\nITL\nBY"},
    {58024, "Luxembourg Franc\nLuxF\nLUF\nAY"},
    {58025, "Malaysian Ringgit\nRM\nMYR\nBN"},
    {58026, "Mexican Peso\n$\nMXN\nBN"},
    {58027, "Netherlands Guilder\nf\nNLG\nBY"},
    {58028, "New Zealand Dollar\nNZ$\nNZD\nBN"},
    {58029, "Norwegian Krone\nkr\nNOK\nBY"},
    {58030, "Polish Zloty\nzl\nPLN\nAY"},
    {58031, "Portuguese Escudo\nEsc\nPTE\nAY"},
    {58032, "Romanian Leu\nlei\nROL\nAY"},
    {58033, "Russian Ruble\nr.\nRUB\nAY"},
    {58034, "Singapore Dollar\nS$\nSGD\nBN"},
    {58035, "Slovakian Koruna\nSk\nSKK\nAY"},
    {58036, "Slovenian Tolar\nSIT\nSIT\nAY"},
    {58037, "South African Rand\nR\nZAR\nBY"},
    {58038, "South Korean Won\nW\nKRW\nBN"},
    {58039, "Spanish Peseta\nPts\nESP\nAY"},
    {58040, "Swedish Krona\nkr\nSEK\nAY"},
    {58041, "Swiss Franc\nSFr.\nCHF\nBY"},
    {58042, "Taiwan Dollar\nNT$\nTWD\nBN"},
    {58043, "Thai Baht\nBt\nTHB\nAY"},
    {58044, "Other Country\n\xA4\nXXX\nBY"},
    {58045, "Chilean Peso\n$\nCLP\nBN"},
    {IDS_CURRENCY_END, "\n"},

    {IDS_CHARS_WORD, LETTERS "~!#$&_|\\{}[]:;'<>?`\"@"},
    {IDS_CHARS_NAME_OR_MARK, DIGITS LETTERS "~!#$%&()_|\\{}[]:;'<>,.?`\"@"},
    {IDS_CHARS_TYPEABLE, LETTERS " " DIGITS "~!#$%^&*()_-+=|\\{[}]:;'<,>.?/`\"@"},
    {IDS_CHARS_NUMBER, DIGITS ",.()%"},
    {IDS_CHARS_LETTERS, LETTERS},
    {IDS_CHARS_OPERATORS, "+-*/^"},
    {IDS_CHARS_NAME, LETTERS DIGITS "_"},

    {IDS_SEPARATORS_DIFFER,
     " was created with the following settings:\n"
     " - thousands separator:   '%1c'\n"
     " - decimal separator:       '%1c'\n"
     "\n"
     "The current settings on this computer are:\n"
     " - thousands separator:   '%1c'\n"
     " - decimal separator:       '%1c'\n"
     "\n"
     "Click OK to convert the TolvaSheet to the current settings.\n"
     "\n"
     "Click CANCEL to cancel the open and leave the \n"
     "TolvaSheet unchanged."},
    {IDP_CALC_RESULT_READONLY, "You can't directly modify the result of a calculation.   \n"
                               "To change a calculation result, change the numbers   \n"
                               "or operators in the calculation."},
    {IDP_FAILED_UPDATE_CLIENT, "Could not update client."},
};

#undef LETTERS
#undef DIGITS

} // namespace

void RegisterTolva2Resources()
{
    RegisterStringTable(kStrings, std::size(kStrings));
}
