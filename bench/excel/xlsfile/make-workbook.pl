# Writes the benchmark's workbook with Spreadsheet::WriteExcel: about 10 MB of numbers, texts and
# formulas on three sheets, a hidden sheet, names and a chart sheet.
use strict;
use warnings;
use Spreadsheet::WriteExcel;

my ($file, $rows) = @ARGV;
my $wb = Spreadsheet::WriteExcel->new($file) or die "cannot write $file";
for my $s (1 .. 3) {
    my $ws = $wb->add_worksheet("Blatt$s");
    my $product = $ws->store_formula('=A1*B1');
    for my $r (0 .. $rows - 1) {
        my $row = $r + 1;
        $ws->write_number($r, 0, $r * 1.5);
        $ws->write_number($r, 1, $r % 97);
        $ws->write_string($r, 2, "Text " . ($r % 5000));
        $ws->repeat_formula($r, 3, $product, undef, 'A1', "A$row", 'B1', "B$row");
    }
    $wb->define_name("Bereich$s", "=Blatt$s!\$A\$1:\$D\$$rows");
}
$wb->add_worksheet('Versteckt')->hide();
my $chart = $wb->add_chart(type => 'line', name => 'Verlauf');
$chart->add_series(values => '=Blatt1!$A$1:$A$100');
$wb->close();
