<?xml version="1.0" encoding="UTF-8"?>
<!-- Several tracks: counts, sizes and averages of the selection ("summary.xml"). -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/">
    <xsl:variable name="f" select="/fields/field"/>
    <xsl:variable name="rating" select="number($f[@name='AvgRating']/@content)"/>
    <xsl:call-template name="page">
      <xsl:with-param name="title"><xsl:value-of select="$T_001"/></xsl:with-param>
      <xsl:with-param name="body">
        <table>
          <tr><td class="name"><xsl:value-of select="$T_004"/></td>
              <td class="value" id="NumberOfFiles"><xsl:value-of select="$f[@name='NumberOfFiles']/@content"/></td></tr>
          <tr><td class="name"><xsl:value-of select="$T_006"/></td>
              <td class="value" id="TotalSize"><xsl:call-template name="size">
                <xsl:with-param name="bytes" select="$f[@name='TotalSize']/@content"/></xsl:call-template></td></tr>
          <tr><td class="name"><xsl:value-of select="$T_005"/></td>
              <td class="value" id="TotalLength"><xsl:value-of select="$f[@name='TotalLength']/@content"/></td></tr>
          <tr><td class="name"><xsl:value-of select="$T_007"/></td>
              <td class="value" id="AvgBitrate"><xsl:value-of select="$f[@name='AvgBitrate']/@content"/> kbps</td></tr>
          <tr><td class="name"><xsl:value-of select="$T_008"/></td>
              <td class="value" id="AvgSize"><xsl:call-template name="size">
                <xsl:with-param name="bytes" select="$f[@name='AvgSize']/@content"/></xsl:call-template></td></tr>
          <tr><td class="name"><xsl:value-of select="$T_009"/></td>
              <td class="value" id="AvgLength"><xsl:value-of select="$f[@name='AvgLength']/@content"/></td></tr>
          <tr><td class="name"><xsl:value-of select="$T_010"/></td>
              <td class="value" id="AvgRating">
                <span class="stars"><xsl:value-of select="substring('★★★★★', 1, round($rating))"/></span>
                <xsl:text> </xsl:text><xsl:value-of select="$f[@name='AvgRating']/@content"/> / 5</td></tr>
        </table>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
