# Writes the formulas benchmark's workbook with Spreadsheet::WriteExcel: four sheets of 25,000 rows
# by ten columns; C holds =A*2, E holds =A/D, and D is 0 every hundredth row.
use strict;
use warnings;
use Spreadsheet::WriteExcel;

my ($file) = @ARGV;
my ($sheets, $rows) = (4, 25000);
my $wb = Spreadsheet::WriteExcel->new($file) or die "cannot write $file";
for my $s (1 .. $sheets) {
    my $ws = $wb->add_worksheet("Blatt$s");
    my $double = $ws->store_formula('=A1*2');
    my $ratio = $ws->store_formula('=A1/D1');
    for my $r (0 .. $rows - 1) {
        my $row = $r + 1;
        $ws->write_number($r, 0, $row * 1.5);
        $ws->write_string($r, 1, "Text " . ($row % 5000));
        $ws->repeat_formula($r, 2, $double, undef, 'A1', "A$row");
        $ws->write_number($r, 3, $row % 100);
        $ws->repeat_formula($r, 4, $ratio, undef, 'A1', "A$row", 'D1', "D$row");
        $ws->write_number($r, $_, $row + $_) for 5 .. 9;
    }
}
$wb->close();
